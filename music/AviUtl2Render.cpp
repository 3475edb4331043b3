#include "music/AviUtl2Render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "music/LyricTextRasterizer.h"

namespace p2 {

TAviUtl2Render::TAviUtl2Render() : FBitmap(kAviUtl2RenderWidth, kAviUtl2RenderHeight) { Clear(); }

void TAviUtl2Render::Clear() { FBitmap.Fill(AviUtl2 ? kLyricTelopKeyPixel : 0xFF000000u); }

void TAviUtl2Render::BlitWordPart(int x, int y, const p2::Bitmap* source, int left, int top, int width,
                                  int height) {
  if (!source || width <= 0 || height <= 0) return;
  // Everything in 64 bits: positions come from documents.
  int64_t srcLeft = left, srcTop = top, dstX = x, dstY = y, w = width, h = height;
  const auto clipStart = [&](int64_t& src, int64_t& dst, int64_t& extent) {
    const int64_t cut = std::max<int64_t>({0, -src, -dst});
    src += cut;
    dst += cut;
    extent -= cut;
  };
  clipStart(srcLeft, dstX, w);
  clipStart(srcTop, dstY, h);
  w = std::min({w, source->Width() - srcLeft, int64_t{Width()} - dstX});
  h = std::min({h, source->Height() - srcTop, int64_t{Height()} - dstY});
  if (w <= 0 || h <= 0) return;
  for (int64_t row = 0; row < h; ++row) {
    const uint8_t* from = source->Scanline(static_cast<int>(srcTop + row)) + srcLeft * 4;
    uint8_t* to = FBitmap.Scanline(static_cast<int>(dstY + row)) + dstX * 4;
    std::memcpy(to, from, static_cast<size_t>(w) * 4);
  }
}

}  // namespace p2
