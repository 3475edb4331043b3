#include "music/MusicProjectSong.h"

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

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

// Songs whose cache file could not be written, as the cache's lines, by cache file.
std::mutex gHeldLock;
std::map<std::string, TStrings> gHeldSongs;

void HoldSong(const fs::path& cache, const TSongData* song) {
  std::lock_guard guard(gHeldLock);
  if (!song) {
    gHeldSongs.erase(PathToUtf8(cache));
    return;
  }
  TStrings lines;
  song->SaveToStrings(lines);
  gHeldSongs[PathToUtf8(cache)] = std::move(lines);
}

// Empty when written; otherwise why not, for the user.
std::string WriteSongCache(const TSongData& song, const fs::path& cache) {
  const std::string head = "曲のキャッシュファイルを書き込めませんでした: " + PathToUtf8(cache) + "\n";
  std::error_code error;
  if (fs::exists(cache, error) && !IsSongCacheFile(cache))
    return head + "同じ名前の別のファイルがあるため、上書きしません。曲はこのプログラムを閉じるまで使えます。";
  try {
    song.SaveToFile(cache);
  } catch (const std::exception& e) {
    return head + "曲はこのプログラムを閉じるまで使えます。\n" + e.what();
  }
  return {};
}

}  // namespace

std::string LoadProjectSong(const TMusicProjectItem& project, TSongData& song, bool reload, std::string* cacheProblem) {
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
    HoldSong(cache, nullptr);
    return {};
  }
  try {
    ReadMusicFile(music, song);
  } catch (const std::exception& e) {
    song.Clear();
    if (MusicFormatOf(music) == TMusicFormat::None) return e.what();
    return "音楽ファイルを読み込めませんでした: " + PathToUtf8(music.filename()) + "\n" + e.what();
  }
  const std::string problem = WriteSongCache(song, cache);
  HoldSong(cache, problem.empty() ? nullptr : &song);
  if (cacheProblem) *cacheProblem = problem;
  return {};
}

void LoadProjectCacheSong(const TMusicProjectItem& project, TSongData& song) {
  song.Clear();
  const std::string cache = project.MusicIniFile();
  if (cache.empty()) return;
  {
    std::lock_guard guard(gHeldLock);
    const auto held = gHeldSongs.find(cache);
    if (held != gHeldSongs.end()) {
      song.LoadFromStrings(held->second);
      return;
    }
  }
  const fs::path file = PathFromUtf8(cache);
  std::error_code error;
  if (fs::is_regular_file(file, error) && IsSongCacheFile(file)) song.LoadFromFile(file);
}

}  // namespace p2
