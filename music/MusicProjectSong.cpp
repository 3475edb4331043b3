/*
 * Loads a project's song either from its cache file beside the music file or from the music file
 * itself, and then writes the cache. A cache is only ever written over a file that already starts
 * with "[Info]". When the write fails, the song is kept in memory by cache path under a mutex, so
 * that LoadProjectCacheSong can still load it until the program closes. Error texts are returned
 * in Japanese for the user.
 */
#include "music/MusicProjectSong.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/MusicProject.h"
#include "music/SongReaderSMF.h"

namespace p2 {

namespace fs = std::filesystem;

TMusicFormat MusicFormatOf(const fs::path& file) {
  // ".smf" is matched case-insensitively, in addition to the extensions TSongData recognises.
  if (LowerAscii(PathToUtf8(file.extension())) == ".smf") return TMusicFormat::SMF;
  return TSongData::GetMusicFormatFromExt(file);
}

void ReadMusicFile(const fs::path& file, TSongData& song) {
  const TMusicFormat format = MusicFormatOf(file);
  if (format == TMusicFormat::None) {
    song.Clear();
    throw std::runtime_error("対応していない音楽ファイルです: " + PathToUtf8(file.filename()));
  }
  // Formats TSongData knows load in one call. SMF goes through the separate reader, then
  // NotesToTrack and BuildBeats.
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
  const std::optional<std::string> bytes = ReadFileBytesIfAny(file);
  if (!bytes) return false;
  std::string_view text = *bytes;
  // A leading UTF-8 byte order mark is skipped before the first line is checked.
  if (text.rfind(kUtf8Bom, 0) == 0) text.remove_prefix(kUtf8Bom.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = Trim(std::string(text.substr(start, end - start)));
    // The first non-blank line decides: the file is a song cache only if that line is "[Info]".
    if (!line.empty()) return line == "[Info]";
    start = end + 1;
  }
  return false;
}

namespace {

// Songs whose cache file could not be written, as the cache's lines, by cache file.
std::mutex gHeldLock;
std::map<std::string, TStrings> gHeldSongs;

// A null song forgets the held copy; otherwise the copy is stored as the song's saved lines and
// replaces any earlier one.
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

// What lies under the name of a song's cache file.
enum class TCacheFile { None, Song, Other, Unreadable };

// `readError` receives why a file that is there cannot be read.
TCacheFile CacheFileOf(const fs::path& cache, std::string& readError) {
  std::error_code error;
  // Unlike symlink_status, status follows links, so a link to a song cache counts as one.
  const fs::file_status status = fs::status(cache, error);
  if (!fs::exists(status)) return TCacheFile::None;
  // Never opened: a pipe would wait for a writer.
  if (!fs::is_regular_file(status) && !fs::is_directory(status)) return TCacheFile::Other;
  try {
    return IsSongCacheFile(cache) ? TCacheFile::Song : TCacheFile::Other;
  } catch (const std::exception& e) {
    readError = e.what();
    return TCacheFile::Unreadable;
  }
}

// Empty when written; otherwise why not, for the user. Only a song cache is
// written over: anything else of that name stays as it is.
std::string WriteSongCache(const TSongData& song, const fs::path& cache, TCacheFile there,
                           const std::string& readError) {
  const std::string kept = "曲はこのプログラムを閉じるまで使えます。";
  if (there == TCacheFile::Unreadable) return readError + "\n" + kept;
  const std::string head = "曲のキャッシュファイルを書き込めませんでした: " + PathToUtf8(cache) + "\n";
  if (there == TCacheFile::Other) return head + "同じ名前の別のファイルがあるため、上書きしません。" + kept;
  try {
    song.SaveToFile(cache);
  } catch (const std::exception& e) {
    return head + kept + "\n" + e.what();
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
  std::string readError;
  const TCacheFile there = CacheFileOf(cache, readError);
  // The cache is used unless a reload was asked for and the music file exists. Loading it also
  // drops any held copy.
  if (there == TCacheFile::Song && (!reload || !fs::exists(music, error))) {
    song.LoadFromFile(cache);
    HoldSong(cache, nullptr);
    return {};
  }
  try {
    ReadMusicFile(music, song);
  } catch (const std::exception& e) {
    song.Clear();
    // For an unsupported format, the message from ReadMusicFile already names the file.
    if (MusicFormatOf(music) == TMusicFormat::None) return e.what();
    return "音楽ファイルを読み込めませんでした: " + PathToUtf8(music.filename()) + "\n" + e.what();
  }
  const std::string problem = WriteSongCache(song, cache, there, readError);
  // The song is held only when its cache could not be written.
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
    // The held copy is checked first, so a song whose cache write failed still loads from memory.
    const auto held = gHeldSongs.find(cache);
    if (held != gHeldSongs.end()) {
      song.LoadFromStrings(held->second);
      return;
    }
  }
  const fs::path file = PathFromUtf8(cache);
  // One that cannot be read was told when the song was opened.
  std::string readError;
  if (CacheFileOf(file, readError) == TCacheFile::Song) song.LoadFromFile(file);
}

}  // namespace p2
