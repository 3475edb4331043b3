/*
 * Serves bounds-checked reads of a PSD, from bytes already in memory or from an open file through
 * one cached window. Only Span refills the window. ReadByte and ReadStr take their bytes through
 * it and advance FPos, and the number and padded-text readers build on those two. Seek, Skip and
 * ReadDumy only move FPos, and ReadInto copies a range without refilling the window when the range
 * lies outside it.
 */
#include "character/FileStreamBuf.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

std::string PositionText(int64_t pos) { return std::to_string(pos); }

}  // namespace

// Capping the size at the int32 maximum keeps every offset within FPos and within the long passed
// to fseek.
TFileStreamBuf::TFileStreamBuf(const fs::path& fileName, int64_t windowBytes)
    : FWindow(windowBytes), FFileName(PathToUtf8(fileName)) {
  FFile.reset(std::fopen(fileName.c_str(), "rb"));
  if (!FFile) throw EPSDError("Cannot open file " + FFileName);
  std::error_code error;
  const auto size = fs::file_size(fileName, error);
  if (error) throw EPSDError("Cannot read file " + FFileName);
  if (size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max()))
    throw EPSDError("File too large: " + FFileName);
  FSize = static_cast<int32_t>(size);
}

TFileStreamBuf::TFileStreamBuf(std::vector<uint8_t> bytes) : FBuffer(std::move(bytes)) {
  if (FBuffer.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw EPSDError("Buffer too large");
  FSize = static_cast<int32_t>(FBuffer.size());
}

const uint8_t* TFileStreamBuf::Span(int64_t pos, int64_t length) {
  // Comparing length with FSize - pos cannot overflow. Example: FSize 100 and pos 90 allow up to
  // 10 bytes, so length 11 throws.
  if (pos < 0 || length < 0 || length > int64_t{FSize} - pos) throw EPSDError("Read beyond end of buffer");
  const int64_t bufferEnd = FBufferStart + static_cast<int64_t>(FBuffer.size());
  if (pos >= FBufferStart && pos + length <= bufferEnd) return FBuffer.data() + (pos - FBufferStart);
  if (!FFile) throw EPSDError("Read beyond end of buffer");
  // Read ahead a little: records and their blocks are read a few bytes at a time.
  const int64_t count = std::min<int64_t>(std::max(length, FWindow), int64_t{FSize} - pos);
  FBuffer.resize(static_cast<size_t>(count));
  FBufferStart = pos;
  if (std::fseek(FFile.get(), static_cast<long>(pos), SEEK_SET) != 0 ||
      std::fread(FBuffer.data(), 1, FBuffer.size(), FFile.get()) != FBuffer.size()) {
    FBuffer.clear();
    throw EPSDError("Cannot read " + std::to_string(count) + " bytes at offset " + std::to_string(pos) + " of " +
                    FFileName);
  }
  return FBuffer.data();
}

void TFileStreamBuf::ReadInto(int64_t pos, int64_t length, uint8_t* dest) {
  if (pos < 0 || length < 0 || length > int64_t{FSize} - pos) throw EPSDError("Read beyond end of buffer");
  if (length == 0) return;
  const int64_t bufferEnd = FBufferStart + static_cast<int64_t>(FBuffer.size());
  // Outside the window, the bytes go straight from the file into dest, and FBuffer and
  // FBufferStart are left as they were.
  if (!FFile || (pos >= FBufferStart && pos + length <= bufferEnd)) {
    std::memcpy(dest, Span(pos, length), static_cast<size_t>(length));
    return;
  }
  if (std::fseek(FFile.get(), static_cast<long>(pos), SEEK_SET) != 0 ||
      std::fread(dest, 1, static_cast<size_t>(length), FFile.get()) != static_cast<size_t>(length))
    throw EPSDError("Cannot read " + std::to_string(length) + " bytes at offset " + std::to_string(pos) + " of " +
                    FFileName);
}

void TFileStreamBuf::Seek(int64_t newPos) {
  if (newPos < 0 || newPos > FSize) throw EPSDError("Seek position " + PositionText(newPos) + " out of range");
  FPos = static_cast<int32_t>(newPos);
}

uint8_t TFileStreamBuf::ReadByte() {
  if (FPos >= FSize) throw EPSDError("Read beyond end of buffer");
  const uint8_t value = *Span(FPos, 1);
  ++FPos;
  return value;
}

uint32_t TFileStreamBuf::ReadBin(int length) {
  uint32_t value = 0;
  // Example: bytes 0x12, 0x34 give 0x1234 here and 0x3412 in ReadInt; at most 4 bytes are read.
  for (int i = 0; i < length && i < 4; ++i) value = (value << 8) | ReadByte();
  return value;
}

uint32_t TFileStreamBuf::ReadInt(int length) {
  uint32_t value = 0;
  for (int i = 0; i < length && i < 4; ++i) value |= uint32_t{ReadByte()} << (8 * i);
  return value;
}

int64_t TFileStreamBuf::ReadLength(int64_t end, const std::string& what, const char* limit) {
  const uint32_t length = ReadBin(4);
  // FPos is already past the field, hence the reported offset FPos - 4. Example: end 100 and FPos
  // 20 leave 80 bytes, so a length of 81 throws.
  if (int64_t{length} > end - FPos)
    throw EPSDError(what + " length " + std::to_string(length) + " at offset " + std::to_string(FPos - 4) +
                    " exceeds " + limit);
  return length;
}

void TFileStreamBuf::ReadDumy(int64_t length) {
  if (length <= 0) return;
  if (length > int64_t{FSize} - FPos) throw EPSDError("ReadDumy beyond end of buffer");
  FPos += static_cast<int32_t>(length);
}

std::string TFileStreamBuf::ReadStr(int64_t length) {
  if (length <= 0) return {};
  if (length > int64_t{FSize} - FPos) throw EPSDError("ReadStr beyond end of buffer");
  const uint8_t* bytes = Span(FPos, length);
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  FPos += static_cast<int32_t>(length);
  return text;
}

std::string TFileStreamBuf::ReadStrPascal(int length) {
  std::string text = ReadStr(length);
  // Adding 1 counts the length byte read before the text. Example: length 5 gives 6 % 4 = 2, so 2
  // pad bytes make 8; length 3 needs none.
  const int rest = (length + 1) % 4;
  if (rest != 0) ReadDumy(4 - rest);
  return text;
}

std::string TFileStreamBuf::ReadStrPascal2(int length) {
  if (length == 0) {
    ReadDumy(1);
    return {};
  }
  std::string text = ReadStr(length);
  if (length % 2 == 0) ReadDumy(1);
  return text;
}

std::string TFileStreamBuf::ReadStrUnicodeSizeLenData() {
  const uint32_t blockLength = ReadBin(4);
  const uint32_t charCount = ReadBin(4);
  // The block length counts the character-count field, so ReadStr takes blockLength - 4 bytes;
  // blocks under 4 yield empty text.
  if (blockLength <= 3) return {};
  const std::string bytes = ReadStr(int64_t{blockLength} - 4);
  std::u16string units;
  // Units stop at charCount, at a zero unit, or at the last full byte pair. Example: block 10 with
  // count 3 reads 6 bytes and yields 3 units.
  for (size_t i = 0; i + 1 < bytes.size() && units.size() < charCount; i += 2) {
    const char16_t unit =
        static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1]));
    if (unit == 0) break;
    units += unit;
  }
  return Utf16ToUtf8(units);
}

}  // namespace p2
