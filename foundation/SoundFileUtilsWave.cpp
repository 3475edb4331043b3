/*
 * Finds a WAVE file's play length by walking its RIFF chunks without reading any samples.
 * ReadWaveFileLength checks the 12-byte RIFF header, then steps from chunk header to chunk header
 * until it has seen both "fmt " and "data"; ReadFormat decodes the format body and FrameBytes
 * turns it into bytes per frame. The length is data bytes over frame bytes over sample rate.
 * Failures come back as a TWaveFault, which GetWaveFileLength drops and WaveFaultText puts into
 * words.
 */
#include "foundation/SoundFileUtilsWave.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace p2 {

namespace {

// RIFF fields are little-endian: bytes 44 AC 00 00 give 0xAC44, that is 44100.
uint32_t Le16(const unsigned char* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

struct TWaveFormat {
  uint32_t formatTag = 0, channels = 0, sampleRate = 0, bitsPerSample = 0;
};

constexpr uint32_t kFormatPcm = 1;
constexpr uint32_t kFormatFloat = 3;
constexpr uint32_t kFormatExtensible = 0xFFFE;
// The sub-format GUID of an extensible header after its first two bytes.
constexpr unsigned char kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool ReadExact(std::ifstream& in, unsigned char* buffer, std::streamsize count) {
  in.read(reinterpret_cast<char*>(buffer), count);
  return in.gcount() == count;
}

// Reads the body of a "fmt " chunk of `size` bytes from the stream's position.
TWaveFault ReadFormat(std::ifstream& in, uint64_t size, TWaveFormat& format) {
  unsigned char fmt[40];
  if (size < 16) return TWaveFault::BadFormat;
  if (!ReadExact(in, fmt, 16)) return TWaveFault::HeaderCut;
  // Offsets within the format body: tag at 0, channels at 2, sample rate at 4, bits per sample at
  // 14.
  format = {Le16(fmt), Le16(fmt + 2), Le32(fmt + 4), Le16(fmt + 14)};
  if (format.formatTag != kFormatExtensible) return TWaveFault::None;
  // The sample format proper is the sub-format's first two bytes.
  if (size < 40) return TWaveFault::BadFormat;
  if (!ReadExact(in, fmt + 16, 24)) return TWaveFault::HeaderCut;
  // Bytes 24 and 25 hold the sub-format's first two bytes; the other fourteen must equal
  // kSubFormatTail before those two are taken as the sample format.
  const bool known = std::memcmp(fmt + 26, kSubFormatTail, sizeof kSubFormatTail) == 0;
  // An unknown sub-format becomes tag 0, which FrameBytes turns into BadFormat.
  format.formatTag = known ? Le16(fmt + 24) : 0;
  return TWaveFault::None;
}

// The bytes of one frame of samples, for PCM and float formats; 0 for any other.
uint32_t FrameBytes(const TWaveFormat& format) {
  if (format.formatTag != kFormatPcm && format.formatTag != kFormatFloat) return 0;
  if (format.channels == 0 || format.bitsPerSample == 0 || format.sampleRate == 0) return 0;
  // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes per frame.
  return format.channels * format.bitsPerSample / 8;
}

}  // namespace

TWaveLength ReadWaveFileLength(const std::filesystem::path& file) {
  const auto fault = [](TWaveFault why) { return TWaveLength{0, why}; };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fault(TWaveFault::CannotOpen);
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  // tellg gives -1 when the size cannot be found.
  if (end < 0) return fault(TWaveFault::CannotOpen);
  if (end == 0) return fault(TWaveFault::Empty);
  if (end < 12) return fault(TWaveFault::HeaderCut);
  const uint64_t fileSize = static_cast<uint64_t>(end);
  in.seekg(0);
  unsigned char riff[12];
  if (!ReadExact(in, riff, 12)) return fault(TWaveFault::CannotOpen);
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return fault(TWaveFault::NotWave);

  TWaveFormat format;
  bool haveFormat = false, haveData = false;
  uint64_t dataBytes = 0;
  uint64_t position = 12;  // unsigned and only ever increased: the walk cannot loop
  // Needs room for a whole 8-byte chunk header; a cut-off header at the end stops the walk.
  while (position + 8 <= fileSize && !(haveFormat && haveData)) {
    // Seeking to each header also moves past any chunk body that ReadFormat did not read in full.
    in.seekg(static_cast<std::streamoff>(position));
    unsigned char header[8];
    if (!ReadExact(in, header, 8)) break;
    const uint64_t size = Le32(header + 4);
    const uint64_t body = position + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (const TWaveFault bad = ReadFormat(in, size, format); bad != TWaveFault::None) return fault(bad);
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      // A declared size larger than the bytes left is cut: in a 1000-byte file with the body at
      // 44, at most 956 bytes count.
      dataBytes = std::min(size, fileSize - body);
      haveData = true;
    }
    // Chunk bodies are padded to an even length, so a 3-byte chunk whose header is at 12 puts the
    // next header at 12 + 8 + 4 = 24.
    position = body + size + (size & 1);
  }
  // The walk only stops early at the end of the file.
  if (!haveFormat || !haveData) return fault(TWaveFault::HeaderCut);
  const uint32_t frameBytes = FrameBytes(format);
  if (frameBytes == 0) return fault(TWaveFault::BadFormat);
  // 176400 data bytes of stereo 16-bit at 44100 Hz give 176400 / 4 / 44100 = 1 second.
  const double seconds = static_cast<double>(dataBytes) / frameBytes / format.sampleRate;
  // Only an empty data chunk reaches here with 0 seconds.
  return seconds > 0 ? TWaveLength{seconds, TWaveFault::None} : fault(TWaveFault::NoSound);
}

double GetWaveFileLength(const std::filesystem::path& file) { return ReadWaveFileLength(file).Seconds; }

std::string WaveFaultText(TWaveFault fault) {
  switch (fault) {
    case TWaveFault::None:
      return {};
    case TWaveFault::CannotOpen:
      return "開けません";
    case TWaveFault::Empty:
      return "空のファイルです";
    case TWaveFault::NotWave:
      return "WAVE ファイルではありません";
    case TWaveFault::HeaderCut:
      return "ヘッダーが途中で切れています";
    case TWaveFault::BadFormat:
      return "対応していない形式です（PCM または浮動小数点）";
    case TWaveFault::NoSound:
      return "音声データがありません";
  }
  // Reached only by a value outside the listed faults.
  return {};
}

}  // namespace p2
