/*
 * Loads a music file into the song model and returns if that throws, then writes the model as
 * cache lines and reads them into a second model.
 */
#include "fuzz/SongFuzz.h"

#include <stdexcept>

#include "fuzz/FuzzFiles.h"
#include "music/SongCacheFile.h"
#include "music/SongData.h"

namespace p2fuzz {

void FuzzSongFile(const std::string& fileName, std::string_view bytes) {
  p2::TSongData song;
  try {
    song.LoadFromMusicFile(WriteFuzzFile(fileName, bytes));
  } catch (const std::exception&) {
    return;
  }
  p2::TStrings lines;
  p2::SaveSongCacheLines(song, lines);
  p2::TSongData cached;
  p2::LoadSongCacheLines(lines, cached);
}

}  // namespace p2fuzz
