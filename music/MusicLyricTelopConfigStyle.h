#pragma once
// A caption style: face, colours before and after the wipe and character
// heights. All drawing of a style goes through its one font object, whose
// face, height and colour each drawing call sets.

#include <memory>
#include <string>

#include "foundation/Bitmap.h"
#include "foundation/ListBoxRTTIList.h"

namespace p2 {

enum TMusicLyricTelopConfigStyleBA { baBefore, baAfter };

struct TLyricTelopFont {
  std::string Name = "MS Gothic";
  int Height = 0;  // negative: the character height in pixels
  int Color = 0;   // red in the low byte, blue in the third
};

class TMusicLyricTelopConfigStyle : public TListBoxRTTIItem {
 public:
  P2_PUBLISHED(TMusicLyricTelopConfigStyle, TListBoxRTTIItem)

  TLyricTelopFont Font;
  int ColorBefore = 16777215;  // white
  int ColorAfter = 16776960;   // aqua
  int SizeLyric = 96;
  int SizeRubi = 48;
  double OffsetBefore = 1.0;
  double OffsetAfter = 1.0;
  std::string FontName;

  using TBitmapRef = std::shared_ptr<const Bitmap>;
  // The text in the style's colour `ba`; null for an empty text.
  TBitmapRef DrawLyricToBitmap(const std::string& text, TMusicLyricTelopConfigStyleBA ba);
  TBitmapRef DrawRubiToBitmap(const std::string& text, TMusicLyricTelopConfigStyleBA ba);

  void ApplyLyricFont(TMusicLyricTelopConfigStyleBA ba);
  // Keeps the face the font last received.
  void ApplyRubiFont(TMusicLyricTelopConfigStyleBA ba);
  TBitmapRef RenderTextBitmap(const std::string& text) const;

  // Holds values read from a document to usable bounds.
  void Sanitize();
};

class TMusicLyricTelopConfigStyleList : public TListBoxRTTIList<TMusicLyricTelopConfigStyle> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TMusicLyricTelopConfigStyle* GetStyles(int index) const;
  // Entry `index`, or entry 0 when the index is outside the list; null when empty.
  TMusicLyricTelopConfigStyle* StyleOrFirst(int index) const;
};

}  // namespace p2
