#pragma once
// Opening a project's song: from its song cache file when there is one,
// otherwise from the music file, writing the cache for the next time.

#include <filesystem>
#include <string>

#include "music/SongData.h"

namespace p2 {

class TMusicProjectItem;

// The reader of a music file by its extension; ".smf" is a standard MIDI file too.
TMusicFormat MusicFormatOf(const std::filesystem::path& file);
// Reads the music file and builds tracks, lyric items and beats. Throws
// std::runtime_error (the reader's error, or an unsupported extension).
void ReadMusicFile(const std::filesystem::path& file, TSongData& song);
// True when the file is one that TSongData::SaveToFile wrote (it starts
// with the "[Info]" section); anything else beside a song is the user's.
// A file that is there but cannot be read throws std::runtime_error
// "ファイルを読み込めません: <file> (<reason>)".
bool IsSongCacheFile(const std::filesystem::path& file);

// Fills `song` for the project. Without `reload` the song cache file is read
// when it exists; otherwise (or with `reload` while the music file exists)
// the music file is read and the cache rewritten. A failed cache write never
// fails the opening, and a file of that name that is not a song cache or
// cannot be read is left alone: the song is then kept in memory for the
// pages while the program runs, and `cacheProblem` (when given) receives a
// message for the user saying why the cache was not written or read. Returns
// an error message for the user and an empty song when the project has no
// music file, the file cannot be read or its kind is not supported; an empty
// text when the song is loaded.
std::string LoadProjectSong(const TMusicProjectItem& project, TSongData& song, bool reload = false,
                            std::string* cacheProblem = nullptr);

// The song the pages show for the project: the one kept in memory when its
// cache could not be written, else the song cache file; empty without either.
void LoadProjectCacheSong(const TMusicProjectItem& project, TSongData& song);

}  // namespace p2
