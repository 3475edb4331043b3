#pragma once
// The song cache file: a song saved beside its music file, so that a song is
// parsed from its music file once. A section file whose sections "Info",
// "Note", "Track", "Tempo" and "Beat" each hold a section file of their own
// in braces: "{Root}" for the song information, "{0}", "{1}", ... for items.

#include <filesystem>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TSongData;

// The song cache file of a music file: the same name with ".ini".
std::filesystem::path SongCacheFileOf(const std::filesystem::path& musicFile);

// Reads the file into `song`, then builds its tracks and beats. A missing
// file leaves the song empty.
void LoadSongCacheFile(const std::filesystem::path& file, TSongData& song);
void LoadSongCacheLines(const TStrings& lines, TSongData& song);
// Throws std::runtime_error when the file cannot be written.
void SaveSongCacheFile(const TSongData& song, const std::filesystem::path& file);
// Appends the cache lines.
void SaveSongCacheLines(const TSongData& song, TStrings& lines);

}  // namespace p2
