/*
 * Measures non-WAVE sound files from the frame count and sample rate that libsndfile reports on
 * opening them; no audio is decoded.
 */
#include "foundation/SoundFileUtilsEtc.h"

#include <sndfile.h>

#include <cmath>

namespace p2 {

int64_t GetMediaDuration(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return 0;
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (!sound) return 0;
  sf_close(sound);
  // SF_COUNT_MAX marks a length the library could not tell, so it gives 0 like any bad count.
  if (info.samplerate <= 0 || info.frames <= 0 || info.frames == SF_COUNT_MAX) return 0;
  // 441000 frames at 44100 Hz give 10; 66150 frames give 1.5, rounded to 2.
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(info.frames) / info.samplerate));
}

}  // namespace p2
