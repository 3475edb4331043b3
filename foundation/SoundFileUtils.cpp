/*
 * Chooses how to measure a sound file by its extension, after ruling out a missing path: the WAVE
 * header reader for ".wav", the general decoder for everything else.
 */
#include "foundation/SoundFileUtils.h"

#include "foundation/FileUtils.h"
#include "foundation/SoundFileUtilsEtc.h"
#include "foundation/SoundFileUtilsWave.h"
#include "foundation/StringUtils.h"

namespace p2 {

double GetSoundFileLength(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return 0;
  if (LowerAscii(PathToUtf8(file.extension())) == ".wav") return GetWaveFileLength(file);
  return static_cast<double>(GetMediaDuration(file));
}

}  // namespace p2
