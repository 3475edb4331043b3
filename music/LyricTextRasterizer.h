#pragma once
// Text for captions: a rasteriser turns a text in a face and pixel height
// into a grey coverage mask the size of its cell (advance width x line
// height, baseline at the ascent), and coloured word bitmaps are made from
// those masks over the key colour. Tests put a rasteriser with fixed boxes in
// place of the font one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Bitmap.h"

namespace p2 {

// RGB(1,1,1): the background of word bitmaps and of frames in the editor.
inline constexpr TColor32 kLyricTelopKeyPixel = 0xFF010101;
// Characters taller than this are drawn at this height.
inline constexpr int kLyricTelopMaxGlyphPx = 1080;

struct TLyricTextMask {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;  // Width x Height, 0 background .. 255 ink
};

class TLyricTextRasterizer {
 public:
  virtual ~TLyricTextRasterizer() = default;
  // `pixelHeight` is the character (em) height, 1 .. kLyricTelopMaxGlyphPx.
  virtual TLyricTextMask RenderText(const std::string& face, int pixelHeight, const std::string& text) = 0;
};

// The rasteriser in use (the FreeType one unless another was set). Set null
// to go back to it. Setting one drops every cached bitmap.
void SetLyricTextRasterizer(std::shared_ptr<TLyricTextRasterizer> rasterizer);

// A colour as the platform keeps it (red in the low byte, blue in the third)
// as a pixel.
TColor32 LyricPixelOfColor(int color);

// The text drawn in `color` over the key colour, sized to the text's cell.
// Null for an empty text, a zero height or when the bitmap cache is full.
// Bitmaps are shared: equal requests return the same picture. Thread-safe.
std::shared_ptr<const Bitmap> MakeLyricTextBitmap(const std::string& face, int pixelHeight, int color,
                                                  const std::string& text);

}  // namespace p2
