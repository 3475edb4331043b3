#pragma once
// The whole of a PSD file in memory with big- and little-endian readers.
// Every read is checked against the end of the buffer; errors are EPSDError.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace p2 {

namespace fs = std::filesystem;

// A PSD that cannot be read: the message says what failed and where.
class EPSDError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFileStreamBuf {
 public:
  // Reads the whole file; throws EPSDError naming the file when it cannot be
  // opened or is larger than 2 GiB.
  explicit TFileStreamBuf(const fs::path& fileName);
  // A buffer over bytes already in memory.
  explicit TFileStreamBuf(std::vector<uint8_t> bytes);

  int32_t Position() const { return FPos; }
  int32_t Size() const { return FSize; }
  const std::string& FileName() const { return FFileName; }
  const uint8_t* Data() const { return FBuffer.data(); }

  void Seek(int64_t newPos);
  void Skip(int64_t count) { Seek(int64_t{FPos} + count); }

  uint8_t ReadByte();
  // Length 1 to 4 bytes, big-endian (ReadBin) or little-endian (ReadInt).
  uint32_t ReadBin(int length);
  uint32_t ReadInt(int length);
  // Advances by length; nothing for length <= 0.
  void ReadDumy(int64_t length);
  std::string ReadStr(int64_t length);
  // Text padded so that the length byte and the text fill a multiple of 4.
  std::string ReadStrPascal(int length);
  // Text padded so that the length byte and the text fill an even count.
  std::string ReadStrPascal2(int length);
  // A length-prefixed UTF-16BE string (block length, character count, units),
  // returned as UTF-8.
  std::string ReadStrUnicodeSizeLenData();

 private:
  std::vector<uint8_t> FBuffer;
  int32_t FSize = 0;
  int32_t FPos = 0;
  std::string FFileName;
};

}  // namespace p2
