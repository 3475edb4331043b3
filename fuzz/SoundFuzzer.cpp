// Sound files: the WAVE header reader and the play length of other sound
// files (libsndfile), as the dialogue tool and the explorer measure them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/SoundFileUtils.h"
#include "foundation/SoundFileUtilsWave.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = p2fuzz::Bytes(data, size);
  const auto wave = p2fuzz::WriteFuzzFile("voice.wav", bytes);
  (void)p2::GetWaveFileLength(wave);
  (void)p2::GetSoundFileLength(wave);
  (void)p2::GetSoundFileLength(p2fuzz::WriteFuzzFile("voice.ogg", bytes));
  return 0;
}
