#pragma once
// Text helpers shared by every subsystem: UTF-8 is the string of the core,
// UTF-16 where units are counted (editor texts, shared-memory slots).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace p2 {

// Invalid sequences become U+FFFD; never throws.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);
// Reads the strict UTF-8 code point at text[i] (i < text.size()) and moves i
// past it. False, with U+FFFD in `cp` and i past the bad bytes, for an invalid
// or cut-off sequence (no overlong forms, surrogates or values above U+10FFFF).
bool ReadUtf8CodePoint(std::string_view text, size_t& i, char32_t& cp);

// Code page 932 (Shift-JIS as Windows has it). Undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view bytes);
// Characters CP932 cannot hold become "?".
std::string Utf8ToCp932(std::string_view text);

// Removes spaces and control characters (<= U+0020) at both ends.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);
// Equal ignoring the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);

// Splits on CR LF, LF or a lone CR. A final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Each line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);
std::vector<std::string> Split(std::string_view text, char separator);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace p2
