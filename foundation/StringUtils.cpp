/*
 * Text helpers shared by the file readers: UTF-8 decoding and encoding, UTF-16 and UTF-32
 * conversion, CP932 conversion through iconv, and ASCII-only trimming, case folding, comparing,
 * splitting and replacing. ReadUtf8CodePoint is the decoder behind every UTF-8 read here,
 * including the skip after a failed iconv step, and AppendUtf8 the encoder, so malformed input
 * turns into U+FFFD the same way in each conversion. None of these functions consult a locale;
 * letters outside ASCII are never folded.
 */
#include "foundation/StringUtils.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace p2 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// Precondition: i < text.size(). On success i moves past the character; on failure cp is U+FFFD
// and i stops at the byte that broke the sequence, so that byte is read again as a new lead:
// "\xE3\x81A" gives one U+FFFD, then "A".
bool ReadUtf8CodePoint(std::string_view text, size_t& i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  cp = kReplacement;
  if (lead < 0x80) {
    ++i;
    cp = lead;
    return true;
  }
  int count = 0;
  char32_t value = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // The lead ranges and the narrowed second-byte ranges below turn away overlong forms, surrogates
  // (after ED) and values above U+10FFFF (after F4).
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3;
    value = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    // A stray continuation byte or an impossible lead is one bad byte and is skipped alone.
    ++i;
    return false;
  }
  size_t k = i + 1;
  for (int n = 0; n < count; ++n, ++k) {
    if (k >= text.size()) {
      i = k;
      return false;
    }
    const unsigned char c = byte(k);
    const unsigned char min = n == 0 ? lo : 0x80;
    const unsigned char max = n == 0 ? hi : 0xBF;
    if (c < min || c > max) {
      i = k;
      return false;
    }
    // Each continuation adds six bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
    value = (value << 6) | (c & 0x3F);
  }
  i = k;
  cp = value;
  return true;
}

namespace {

char32_t DecodeUtf8(std::string_view text, size_t& i) {
  char32_t cp = 0;
  ReadUtf8CodePoint(text, i, cp);
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Out-of-range values and lone surrogates never become bytes that ReadUtf8CodePoint would
  // refuse.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Every control byte and the space count; bytes from 0x80 on never do, so trimming cannot cut into
// a multi-byte UTF-8 character.
bool IsTrimmed(unsigned char c) { return c <= 0x20; }

// Runs iconv over the whole input; an undecodable byte becomes `replacement`.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  // When the conversion cannot be opened the input comes back unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[4096];
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1)) break;
    // The buffer was full: what fit is already appended, and the call resumes where it stopped.
    if (errno == E2BIG) continue;
    out += replacement;
    if (errno == EINVAL) break;  // incomplete sequence at the end
    // EILSEQ: skip one byte (or one UTF-8 character when encoding).
    size_t skip = 1;
    // A UTF-8 character that CP932 lacks, such as an emoji, is skipped whole, giving one
    // replacement instead of one per byte; DecodeUtf8 always advances at least one byte, so the
    // loop moves on.
    if (std::string_view(from) == "UTF-8") {
      size_t i = static_cast<size_t>(src - in.data());
      DecodeUtf8(in, i);
      skip = i - static_cast<size_t>(src - in.data());
    }
    src += skip;
    left -= skip;
    // Resets the converter's shift state before going on after a skipped byte.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // Malformed sequences come out as U+FFFD.
  for (size_t i = 0; i < text.size();) out += DecodeUtf8(text, i);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    // Above the 16-bit range a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, so D800
    // + 0x3D = D83D and DC00 + 0x200 = DE00.
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate joins only a low one right after it; D83D DE00 gives back U+1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

// Both encodings keep ASCII as it is; skipping iconv for it also spares loading its
// conversion module, the slowest part of reading a song whose texts are all ASCII.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Cp932ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return Convert("UTF-8", "CP932", bytes, "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  return Convert("CP932", "UTF-8", text, "?");
}

std::string TrimLeft(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && IsTrimmed(static_cast<unsigned char>(text[b]))) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  size_t e = text.size();
  while (e > 0 && IsTrimmed(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(0, e));
}

// Both ends lose every byte up to 0x20, tabs and CR included.
std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Only A to Z are folded; other bytes must match exactly. The size test first spares the two
// lowercase copies for texts of different length.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && LowerAscii(a) == LowerAscii(b); }

// substr clamps to the text, so a prefix longer than the text just gives false.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// CR, LF and CR LF each end a line: "a\r\n\r\nb" gives "a", "", "b". A final line break adds no
// empty line, so "a\n" gives only "a" and "" gives none.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Every line, the last too, ends in CR LF, so SplitLines gives the same lines back when none holds
// CR or LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// The loop runs to i == size to emit the final part, so there is always one more part than
// separators: "" gives one empty part and "a," gives "a" and "".
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Built anew rather than replaced in place, where every replacement of another
// length would move the rest of the text.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty pattern would match everywhere without moving on, so the text comes back as is.
  if (from.empty()) return text;
  size_t found = text.find(from);
  if (found == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (; found != std::string::npos; found = text.find(from, done)) {
    out.append(text, done, found - done);
    out += to;
    // The search resumes after the match, so matches never overlap and inserted text is not
    // searched: "aaa" with "aa" to "b" gives "ba".
    done = found + from.size();
  }
  out.append(text, done);
  return out;
}

}  // namespace p2
