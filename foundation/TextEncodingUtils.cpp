/*
 * Turns raw bytes from files and file names into UTF-8 text. It picks the encoding from a
 * signature, then from strict UTF-8 validity, else falls back to code page 932. IsValidUtf8Bytes
 * is the shared check. The automatic decoder also wants a multi-byte sequence before it keeps
 * bytes as UTF-8, so ASCII-only input goes through Cp932ToUtf8. The strict decoder rejects NULs
 * and replacement characters rather than passing them on.
 */
#include "foundation/TextEncodingUtils.h"

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// Pairs bytes into UTF-16 units in the given byte order, so FF FE then 41 00 read little-endian
// gives unit 0x0041. An odd last byte is dropped, and Utf16ToUtf8 turns unpaired surrogates into
// U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return Utf16ToUtf8(units);
}

}  // namespace

bool IsValidUtf8Bytes(std::string_view bytes, bool& hasMultiByte) {
  hasMultiByte = false;
  char32_t cp = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // Tested before the read because ReadUtf8CodePoint moves i forward. 0xC2 to 0xF4 are the only
    // lead bytes that can start a valid multi-byte sequence, and a bad sequence returns false on
    // the next line anyway.
    hasMultiByte = hasMultiByte || (lead >= 0xC2 && lead <= 0xF4);
    if (!ReadUtf8CodePoint(bytes, i, cp)) return false;
  }
  return true;
}

std::string DecodeTextAutoEncoding(std::string_view bytes) {
  // The round trip through UTF-32 turns invalid bytes after the signature into U+FFFD, so the
  // result is always valid UTF-8.
  if (StartsWith(bytes, kUtf8Bom)) return Utf32ToUtf8(Utf8ToUtf32(bytes.substr(3)));
  if (StartsWith(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  bool hasMultiByte = false;
  if (IsValidUtf8Bytes(bytes, hasMultiByte) && hasMultiByte) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

std::optional<std::string> DecodeTextStrict(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
    // An odd byte count cannot be whole UTF-16 units, and DecodeUtf16 would silently drop the last
    // byte.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string text = DecodeTextAutoEncoding(bytes);
    // Any U+FFFD is rejected here, whether it comes from a broken surrogate or was in the text
    // itself.
    if (text.find(kReplacement) != std::string::npos || text.find('\0') != std::string::npos) return std::nullopt;
    return text;
  }
  // ASCII text in UTF-16 without a signature holds NUL bytes, so this rejects it before the UTF-8
  // and CP932 readings.
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  if (auto utf8 = DecodeUtf8Strict(bytes)) return utf8;
  std::string text = Cp932ToUtf8(bytes);
  // The input is not UTF-8, so a replacement character marks a byte CP932 lacks.
  if (text.find(kReplacement) != std::string::npos) return std::nullopt;
  return text;
}

std::string DecodeFileNameBytes(std::string_view bytes) {
  bool hasMultiByte = false;
  // Unlike DecodeTextAutoEncoding, a name needs no multi-byte sequence to be kept as it is.
  if (IsValidUtf8Bytes(bytes, hasMultiByte)) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

std::string LoadTextAutoEncoding(const fs::path& file) { return DecodeTextAutoEncoding(ReadFileBytes(file)); }

std::optional<std::string> DecodeUtf8Strict(std::string_view bytes) {
  // The signature is removed before validation, so it never appears in the returned text.
  if (StartsWith(bytes, kUtf8Bom)) bytes.remove_prefix(3);
  bool hasMultiByte = false;
  if (!IsValidUtf8Bytes(bytes, hasMultiByte)) return std::nullopt;
  return std::string(bytes);
}

}  // namespace p2
