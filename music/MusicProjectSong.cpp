#include "music/MusicProjectSong.h"

#include <fstream>
#include <stdexcept>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/MusicProject.h"
#include "music/SongReaderSMF.h"

namespace p2 {

namespace fs = std::filesystem;

TMusicFormat MusicFormatOf(const fs::path& file) {
  if (LowerAscii(PathToUtf8(file.extension())) == ".smf") return TMusicFormat::SMF;
  return TSongData::GetMusicFormatFromExt(file);
}

void ReadMusicFile(const fs::path& file, TSongData& song) {
  const TMusicFormat format = MusicFormatOf(file);
  if (format == TMusicFormat::None) {
    song.Clear();
    throw std::runtime_error("対応していない音楽ファイルです: " + PathToUtf8(file.filename()));
  }
  if (TSongData::GetMusicFormatFromExt(file) != TMusicFormat::None) {
    song.LoadFromMusicFile(file);
    return;
  }
  song.Clear();
  TSongReaderSMF().LoadFromFile(file, song);
  song.NotesToTrack();
  song.BuildBeats();
}

bool IsSongCacheFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(kUtf8Bom, 0) == 0) line.erase(0, kUtf8Bom.size());
    line = Trim(line);
    if (!line.empty()) return line == "[Info]";
  }
  return false;
}

namespace {

void WriteSongCache(const TSongData& song, const fs::path& cache) {
  std::error_code error;
  if (fs::exists(cache, error) && !IsSongCacheFile(cache)) {
    OutputDebug("music: not overwriting " + PathToUtf8(cache) + ": it is not a song cache file");
    return;
  }
  try {
    song.SaveToFile(cache);
  } catch (const std::exception& e) {
    // The song is open; only the next opening reads the music file again.
    OutputDebug(std::string("music: song cache not written: ") + e.what());
  }
}

}  // namespace

std::string LoadProjectSong(const TMusicProjectItem& project, TSongData& song, bool reload) {
  if (project.MusicFileName.empty()) {
    song.Clear();
    return "音楽ファイルが設定されていません。「音楽」で音楽ファイルを選んでください。";
  }
  const fs::path music = PathFromUtf8(project.MusicFileName);
  const fs::path cache = PathFromUtf8(project.MusicIniFile());
  std::error_code error;
  const bool haveCache = fs::is_regular_file(cache, error) && IsSongCacheFile(cache);
  if (haveCache && (!reload || !fs::exists(music, error))) {
    song.LoadFromFile(cache);
    return {};
  }
  try {
    ReadMusicFile(music, song);
  } catch (const std::exception& e) {
    song.Clear();
    if (MusicFormatOf(music) == TMusicFormat::None) return e.what();
    return "音楽ファイルを読み込めませんでした: " + PathToUtf8(music.filename()) + "\n" + e.what();
  }
  WriteSongCache(song, cache);
  return {};
}

}  // namespace p2
