#pragma once
// A PSD file read through a window: bytes are read from the file as they are
// needed, so loading the layer records does not read the pictures' data.
// Every read is checked against the end of the file; errors are EPSDError.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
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
  // Opens the file for reading; throws EPSDError naming the file when it
  // cannot be opened or is larger than 2 GiB.
  // `windowBytes`: how much is read ahead at once.
  explicit TFileStreamBuf(const fs::path& fileName, int64_t windowBytes = 64 * 1024);
  // A buffer over bytes already in memory.
  explicit TFileStreamBuf(std::vector<uint8_t> bytes);

  int32_t Position() const { return FPos; }
  int32_t Size() const { return FSize; }
  const std::string& FileName() const { return FFileName; }
  // The `length` bytes at `pos`, valid until the next read; throws when they
  // lie outside the file.
  const uint8_t* Span(int64_t pos, int64_t length);
  // Copies the `length` bytes at `pos` to `dest`, from the file without the
  // window when they are not in it; throws when they lie outside the file.
  void ReadInto(int64_t pos, int64_t length, uint8_t* dest);

  void Seek(int64_t newPos);
  void Skip(int64_t count) { Seek(int64_t{FPos} + count); }
  // A 4-byte big-endian length whose data must end by `end`; a longer one
  // throws EPSDError "<what> length <n> at offset <p> exceeds <limit>".
  int64_t ReadLength(int64_t end, const std::string& what, const char* limit);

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
  struct TCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, TCloser> FFile;
  std::vector<uint8_t> FBuffer;  // the bytes from FBufferStart on
  int64_t FBufferStart = 0;
  int64_t FWindow = 64 * 1024;
  int32_t FSize = 0;
  int32_t FPos = 0;
  std::string FFileName;
};

}  // namespace p2
