#include "music/AviUtl2Render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "music/LyricTextRasterizer.h"

namespace p2 {

namespace {

// The editor's form of a frame pixel: the key colour transparent, all else opaque.
inline uint32_t HostPixel(uint32_t pixel) {
  const uint32_t bgr = pixel & 0x00FFFFFFu;
  return bgr == 0x010101u ? bgr : bgr | 0xFF000000u;
}

void CopyAsHostPixels(const uint8_t* from, uint8_t* to, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t pixel;
    std::memcpy(&pixel, from + i * 4, 4);
    pixel = HostPixel(pixel);
    std::memcpy(to + i * 4, &pixel, 4);
  }
}

void FillPixels(uint8_t* to, int count, uint32_t pixel) {
  for (int i = 0; i < count; ++i) std::memcpy(to + size_t(i) * 4, &pixel, 4);
}

}  // namespace

TAviUtl2Render::TAviUtl2Render() : FBitmap(kAviUtl2RenderWidth, kAviUtl2RenderHeight) { Clear(); }

uint32_t TAviUtl2Render::BackgroundPixel() const { return AviUtl2 ? kLyricTelopKeyPixel : 0xFF000000u; }

void TAviUtl2Render::Clear() {
  FPaintedBackground = BackgroundPixel();
  FBitmap.Fill(FPaintedBackground);
  FPainted.clear();
}

void TAviUtl2Render::Render(double sec) {
  if (FPaintedBackground != BackgroundPixel()) {
    Clear();
  } else {
    for (const TWordPart& part : FPainted)
      for (int row = 0; row < part.Height; ++row)
        FillPixels(FBitmap.Scanline(part.Y + row) + size_t(part.X) * 4, part.Width, FPaintedBackground);
    FPainted.clear();
  }
  ClearParts();
  ComposeParts(sec);
  PaintParts();
}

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
  FParts.push_back({static_cast<int>(dstX), static_cast<int>(dstY), source, static_cast<int>(srcLeft),
                    static_cast<int>(srcTop), static_cast<int>(w), static_cast<int>(h)});
}

void TAviUtl2Render::PaintParts() {
  FPainted.insert(FPainted.end(), FParts.begin(), FParts.end());
  for (const TWordPart& part : FParts) {
    for (int row = 0; row < part.Height; ++row) {
      const uint8_t* from = part.Source->Scanline(part.Top + row) + size_t(part.Left) * 4;
      std::memcpy(FBitmap.Scanline(part.Y + row) + size_t(part.X) * 4, from, size_t(part.Width) * 4);
    }
  }
}

// The frame is cut into bands of rows where the same parts are present, so
// each band's background spans are found once and every pixel outside the
// parts is written once.
void TAviUtl2Render::RenderBottomUp(double sec, uint8_t* out) {
  ClearParts();
  ComposeParts(sec);
  FBlankRow.resize(size_t(Width()) * 4);
  FillPixels(FBlankRow.data(), Width(), HostPixel(BackgroundPixel()));
  FCuts.assign({0, Height()});
  for (const TWordPart& part : FParts) FCuts.insert(FCuts.end(), {part.Y, part.Y + part.Height});
  std::sort(FCuts.begin(), FCuts.end());
  FCuts.erase(std::unique(FCuts.begin(), FCuts.end()), FCuts.end());
  for (size_t i = 0; i + 1 < FCuts.size(); ++i) WriteBandBottomUp(FCuts[i], FCuts[i + 1], out);
}

void TAviUtl2Render::WriteBandBottomUp(int top, int bottom, uint8_t* out) {
  FBandParts.clear();
  FSpans.clear();
  for (const TWordPart& part : FParts) {
    if (part.Y > top || part.Y + part.Height < bottom) continue;  // bands never cut a part
    FBandParts.push_back(&part);
    FSpans.emplace_back(part.X, part.X + part.Width);
  }
  std::sort(FSpans.begin(), FSpans.end());
  const size_t stride = size_t(Width()) * 4;
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = out + size_t(Height() - 1 - y) * stride;
    int x = 0;
    for (const auto& [from, to] : FSpans) {
      if (from > x) std::memcpy(row + size_t(x) * 4, FBlankRow.data(), size_t(from - x) * 4);
      x = std::max(x, to);
    }
    if (x < Width()) std::memcpy(row + size_t(x) * 4, FBlankRow.data(), size_t(Width() - x) * 4);
    for (const TWordPart* part : FBandParts) {
      CopyAsHostPixels(part->Source->Scanline(part->Top + y - part->Y) + size_t(part->Left) * 4,
                       row + size_t(part->X) * 4, size_t(part->Width));
    }
  }
}

}  // namespace p2
