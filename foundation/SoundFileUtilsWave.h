#pragma once
// Play length of a RIFF/WAVE file of PCM or IEEE float samples (also in an
// extensible header), read from its chunk headers.

#include <filesystem>
#include <string>

namespace p2 {

// Why a wave file gives no length.
enum class TWaveFault { None, CannotOpen, Empty, NotWave, HeaderCut, BadFormat, NoSound };

struct TWaveLength {
  double Seconds = 0;
  TWaveFault Fault = TWaveFault::None;  // None exactly when Seconds is above 0
};

// Seconds (fractional) and, for a file that gives none, why. A "data" chunk
// longer than the file is measured by the bytes present.
TWaveLength ReadWaveFileLength(const std::filesystem::path& file);

// Seconds; 0 for a missing file, a file that is not PCM or float RIFF/WAVE,
// or any read error.
double GetWaveFileLength(const std::filesystem::path& file);

// The fault in Japanese, for a message that names the file.
std::string WaveFaultText(TWaveFault fault);

}  // namespace p2
