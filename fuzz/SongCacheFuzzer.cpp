// The song cache file beside a music file, read back into the song model
// (tracks and beats built from it), then written and read again.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/FuzzFiles.h"
#include "music/SongCacheFile.h"
#include "music/SongData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  p2::TSongData song;
  try {
    p2::LoadSongCacheFile(p2fuzz::WriteFuzzFile("song.ini", p2fuzz::Bytes(data, size)), song);
  } catch (const std::exception&) {
    return 0;
  }
  p2::TStrings lines;
  p2::SaveSongCacheLines(song, lines);
  p2::TSongData again;
  p2::LoadSongCacheLines(lines, again);
  return 0;
}
