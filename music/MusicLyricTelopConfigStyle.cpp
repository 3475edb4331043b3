/*
 * Publishes a caption style and draws lyric or ruby text with it. Each draw call first sets the
 * style's shared Font size and before/after colour, then renders through MakeLyricTextBitmap. The
 * ruby call never sets the font name, so ruby uses whatever name the last lyric call or earlier
 * setting left in Font.
 */
#include "music/MusicLyricTelopConfigStyle.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "music/LyricTextRasterizer.h"
#include "music/MusicLyricTelopSections.h"

namespace p2 {

void TMusicLyricTelopConfigStyle::DefineProperties(TClassBuilder& b) {
  b.String("FontName", &TMusicLyricTelopConfigStyle::FontName);
  b.Integer("ColorBefore", &TMusicLyricTelopConfigStyle::ColorBefore);
  b.Integer("ColorAfter", &TMusicLyricTelopConfigStyle::ColorAfter);
  b.Integer("SizeLyric", &TMusicLyricTelopConfigStyle::SizeLyric);
  b.Integer("SizeRubi", &TMusicLyricTelopConfigStyle::SizeRubi);
  b.Float("OffsetBefore", &TMusicLyricTelopConfigStyle::OffsetBefore);
  b.Float("OffsetAfter", &TMusicLyricTelopConfigStyle::OffsetAfter);
  inherited::DefineProperties(b);
}

TMusicLyricTelopConfigStyle::TBitmapRef TMusicLyricTelopConfigStyle::DrawLyricToBitmap(
    const std::string& text, TMusicLyricTelopConfigStyleBA ba) {
  // Empty text gives no bitmap and leaves Font untouched.
  if (text.empty()) return nullptr;
  ApplyLyricFont(ba);
  return RenderTextBitmap(text);
}

TMusicLyricTelopConfigStyle::TBitmapRef TMusicLyricTelopConfigStyle::DrawRubiToBitmap(
    const std::string& text, TMusicLyricTelopConfigStyleBA ba) {
  if (text.empty()) return nullptr;
  ApplyRubiFont(ba);
  return RenderTextBitmap(text);
}

void TMusicLyricTelopConfigStyle::ApplyLyricFont(TMusicLyricTelopConfigStyleBA ba) {
  // An empty FontName keeps the font name already in Font.
  if (!FontName.empty()) Font.Name = FontName;
  // Stored negated, so SizeLyric 40 gives -40, which RenderTextBitmap turns back into 40 pixels.
  Font.Height = -SizeLyric;
  Font.Color = ba == baBefore ? ColorBefore : ColorAfter;
}

void TMusicLyricTelopConfigStyle::ApplyRubiFont(TMusicLyricTelopConfigStyleBA ba) {
  // Only size and colour change here; the name stays as the last lyric call left it.
  Font.Height = -SizeRubi;
  Font.Color = ba == baBefore ? ColorBefore : ColorAfter;
}

TMusicLyricTelopConfigStyle::TBitmapRef TMusicLyricTelopConfigStyle::RenderTextBitmap(const std::string& text) const {
  // Either sign of height names the character height here; a size read from
  // a document may be anything.
  const int pixelHeight = Font.Height == INT32_MIN ? kLyricTelopMaxGlyphPx : std::abs(Font.Height);
  return MakeLyricTextBitmap(Font.Name, pixelHeight, Font.Color, text);
}

void TMusicLyricTelopConfigStyle::Sanitize() {
  SizeLyric = ClampLyricTelopInt(SizeLyric, kLyricTelopMaxCoord);
  SizeRubi = ClampLyricTelopInt(SizeRubi, kLyricTelopMaxCoord);
  // Only NaN and infinite offsets go back to 1.0; finite values are kept however large.
  if (!std::isfinite(OffsetBefore)) OffsetBefore = 1.0;
  if (!std::isfinite(OffsetAfter)) OffsetAfter = 1.0;
}

TMusicLyricTelopConfigStyle* TMusicLyricTelopConfigStyleList::GetStyles(int index) const { return CheckedItems(index); }

TMusicLyricTelopConfigStyle* TMusicLyricTelopConfigStyleList::StyleOrFirst(int index) const {
  if (Count() == 0) return nullptr;
  // Same fallback as rows: an index outside the list gives style 0, an empty list gives null.
  return Items(index >= 0 && index < Count() ? index : 0);
}

}  // namespace p2
