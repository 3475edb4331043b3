// Standard MIDI files, read into the song model and through its cache file.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/SongFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  p2fuzz::FuzzSongFile("song.mid", p2fuzz::Bytes(data, size));
  return 0;
}
