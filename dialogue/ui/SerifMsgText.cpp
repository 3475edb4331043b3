/*
 * Text helpers for the message cards. The toggle and break functions convert to UTF-32, so a
 * position counts characters, not bytes, and breaks are CR LF pairs. They write `voice` back only
 * when they return true.
 */
#include "dialogue/ui/SerifMsgText.h"

#include <algorithm>

#include "foundation/StringUtils.h"

namespace p2 {
namespace {

bool ToggleEnding(std::string& voice, const std::u32string& marks, char32_t appended) {
  std::u32string text = Utf8ToUtf32(voice);
  while (!text.empty() && text.back() <= 32) text.pop_back();
  if (text.empty()) return false;
  // Either the full- or the half-width mark is removed; only the full-width one is appended.
  if (marks.find(text.back()) != std::u32string::npos)
    text.pop_back();
  else
    text.push_back(appended);
  voice = Utf32ToUtf8(text);
  return true;
}

// Position (0-based, in characters) of the CR of break `lineIndex`; npos when absent.
size_t BreakPosition(const std::u32string& text, int lineIndex) {
  if (lineIndex < 0) return std::u32string::npos;
  int number = 0;
  // Pairs are counted left to right, skipping each LF, so "\r\n\r\n" holds breaks 0 and 1 at
  // positions 0 and 2.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != U'\r' || text[i + 1] != U'\n') continue;
    if (number++ == lineIndex) return i;
    ++i;
  }
  return std::u32string::npos;
}

bool IsPairAt(const std::u32string& text, size_t i) {
  return i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n';
}

}  // namespace

// Counts LF only, so a CR LF pair counts once.
int SerifLineFeedCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

int SerifCardHeight(const std::string& text, int lineHeight, int margin) {
  const int charaHeight = lineHeight + 2;
  // Example: two line feeds, lineHeight 20, margin 4 give 3 * 20 + 22 + 8 = 90.
  return (1 + SerifLineFeedCount(text)) * lineHeight + charaHeight + 2 * margin;
}

TColor SerifContrastColor(TColor background, double threshold) {
  // TColor is 0x00BBGGRR, so red is the low byte; 0x800000 is blue 128, luminance about 14.6,
  // giving white text.
  const int red = background & 0xFF;
  const int green = (background >> 8) & 0xFF;
  const int blue = (background >> 16) & 0xFF;
  const double luminance = 0.299 * red + 0.587 * green + 0.114 * blue;
  return luminance < threshold ? 0xFFFFFF : 0x000000;
}

bool SerifToggleExclamation(std::string& voice) { return ToggleEnding(voice, U"！!", U'！'); }
bool SerifToggleQuestion(std::string& voice) { return ToggleEnding(voice, U"？?", U'？'); }

int SerifBreakCount(const std::string& voice) {
  int count = 0;
  // Bytes suffice here: CR and LF bytes never occur inside a UTF-8 multi-byte character.
  for (size_t i = 0; i + 1 < voice.size(); ++i)
    if (voice[i] == '\r' && voice[i + 1] == '\n') ++count, ++i;
  return count;
}

bool SerifBreakMovePrev(std::string& voice, int lineIndex) {
  std::u32string text = Utf8ToUtf32(voice);
  const size_t at = BreakPosition(text, lineIndex);
  if (at == std::u32string::npos) {
    // Without that break a new one goes before the last character, so "abc" becomes "ab\r\nc"; one
    // character leaves no room.
    if (text.size() <= 1) return false;
    text.insert(text.size() - 1, U"\r\n");
  } else {
    if (at == 0) return false;
    // A break at the start, or right after another break, cannot move back.
    if (at >= 2 && IsPairAt(text, at - 2)) return false;
    // Example: "ab\r\ncd", break 0 at 2, becomes "abcd" and then "a\r\nbcd".
    text.erase(at, 2);
    text.insert(at - 1, U"\r\n");
  }
  voice = Utf32ToUtf8(text);
  return true;
}

bool SerifBreakMoveNext(std::string& voice, int lineIndex) {
  std::u32string text = Utf8ToUtf32(voice);
  const size_t at = BreakPosition(text, lineIndex);
  if (at == std::u32string::npos) return false;
  // Example: "ab\r\ncd" becomes "abcd" and then "abc\r\nd"; in "abc\r\nd" the break is simply
  // dropped, giving "abcd".
  text.erase(at, 2);
  // With another break right after, nothing changes and the text is discarded.
  if (IsPairAt(text, at)) return false;
  if (at + 1 < text.size()) text.insert(at + 1, U"\r\n");
  voice = Utf32ToUtf8(text);
  return true;
}

std::string SerifVoiceFromMemo(const std::string& memo) {
  // Stray CRs go first, so a memo that already holds CR LF does not end up with CR CR LF.
  std::string noCr = ReplaceAll(memo, "\r", "");
  return ReplaceAll(noCr, "\n", "\r\n");
}

std::string SerifMemoFromVoice(const std::string& voice) { return ReplaceAll(voice, "\r\n", "\n"); }

}  // namespace p2
