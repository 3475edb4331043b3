#pragma once
// Play length of a RIFF/WAVE file of PCM or IEEE float samples (also in an
// extensible header), read from its chunk headers.

#include <filesystem>

namespace p2 {

// Seconds (fractional); 0 for a missing file, a file that is not PCM or
// float RIFF/WAVE, or any read error. A "data" chunk longer than the file is
// measured by the bytes present.
double GetWaveFileLength(const std::filesystem::path& file);

}  // namespace p2
