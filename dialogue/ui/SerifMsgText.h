#pragma once
// What the message cards do to a line: their height, the colour of text on a
// tag, the final "！"/"？" toggles and moving the line break. Qt-free; the
// list boxes forward their keys here and repaint.

#include <string>

#include "dialogue/SerifCharaList.h"

namespace p2 {

inline constexpr TColor kSerifTagGrey = 0xEEEEEE;
inline constexpr TColor kSerifCardBody = 0x800000;

// Number of LF characters: each starts one more text row on a card.
int SerifLineFeedCount(const std::string& text);
// (1 + line feeds) rows, the speaker strip (a row + 2) and both margins.
int SerifCardHeight(const std::string& text, int lineHeight, int margin);
// White text on colours whose luminance (0.299 R + 0.587 G + 0.114 B) is
// below `threshold`, black otherwise.
TColor SerifContrastColor(TColor background, double threshold = 186);

// Removes a final "！"/"!" or appends "！" (blanks at the end dropped first);
// false when the line is blank and nothing changed.
bool SerifToggleExclamation(std::string& voice);
bool SerifToggleQuestion(std::string& voice);

// The CR LF pairs of a line.
int SerifBreakCount(const std::string& voice);
// Moves break number `lineIndex` one character back (inserting one before
// the last character when there is none); false when nothing changed.
bool SerifBreakMovePrev(std::string& voice, int lineIndex);
// Moves break number `lineIndex` one character forward; a break before the
// last character is dropped. False when nothing changed.
bool SerifBreakMoveNext(std::string& voice, int lineIndex);

// The memo shows LF breaks; the line keeps CR LF.
std::string SerifVoiceFromMemo(const std::string& memo);
std::string SerifMemoFromVoice(const std::string& voice);

}  // namespace p2
