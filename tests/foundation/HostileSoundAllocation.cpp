// Sound files whose chunk lengths claim far more than the file holds: their length is read
// without taking what the chunks claim.
#include <gtest/gtest.h>

#include <string>

#include "common/HeapUse.h"
#include "common/TempDir.h"
#include "common/WaveBytes.h"
#include "foundation/FileUtils.h"
#include "foundation/SoundFileUtils.h"

namespace p2 {
namespace {

void PutLittle32(std::string& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// A silent WAVE file with the length of its chunk at `at` replaced.
std::string WaveClaiming(size_t at, uint32_t length) {
  std::string wave = p2test::SilentWaveBytes(0.1);
  PutLittle32(wave, at, length);
  return wave;
}

// The same with a chunk of `id` between the format and the data, claiming `length` bytes.
std::string WaveWithChunk(const char* id, uint32_t length) {
  std::string wave = p2test::SilentWaveBytes(0.1);
  std::string chunk = std::string(id) + "    " + std::string(16, 'x');
  PutLittle32(chunk, 4, length);
  return wave.insert(36, chunk);
}

void PutBig(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// An AIFF file with a chunk of `id` claiming `length` bytes whose first two bytes say
// 65535 entries follow.
std::string AiffWithChunk(const char* id, uint32_t length) {
  std::string aiff = "FORM";
  PutBig(aiff, 0, 4);
  aiff += "AIFFCOMM";
  PutBig(aiff, 18, 4);
  PutBig(aiff, 1, 2);                                                   // channels
  PutBig(aiff, 800, 4);                                                 // frames
  PutBig(aiff, 16, 2);                                                  // bits
  aiff += std::string("\x40\x0b\xfa\x00\x00\x00\x00\x00\x00\x00", 10);  // 8000 Hz
  aiff += id;
  PutBig(aiff, length, 4);
  PutBig(aiff, 0xFFFF, 2);
  aiff += std::string(64, 'x');
  return aiff;
}

TEST(HostileSounds, ChunkLengthsBeyondTheFileTakeNoMemory) {
  const std::pair<std::string, std::string> files[] = {
      {"riff.wav", WaveClaiming(4, 0xFFFFFFFF)},          {"format.wav", WaveClaiming(16, 0xFFFFFFF0)},
      {"data.wav", WaveClaiming(40, 0xFFFFFFFF)},         {"list.wav", WaveWithChunk("LIST", 0xFFFFFFF0)},
      {"cue.wav", WaveWithChunk("cue ", 0x7FFFFFF0)},     {"list.aif", AiffWithChunk("COMT", 0x7FFFFFF0)},
      {"markers.aif", AiffWithChunk("MARK", 0x7FFFFFF0)}, {"application.aif", AiffWithChunk("APPL", 0x7FFFFFF0)},
  };
  p2test::TempDir dir;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteFileAtomic(dir / name, bytes);
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] { GetSoundFileLength(dir / name); });
    EXPECT_LT(use.PeakBytes, size_t{1} << 20);
  }
}

}  // namespace
}  // namespace p2
