/*
 * Draws caption frames from word parts that a subclass lists in ComposeParts, either into the
 * frame bitmap (Render) or straight into the editor's bottom-up buffer (RenderBottomUp). Render
 * keeps the bitmap between frames and wipes only the rectangles it painted last time.
 * RenderBottomUp recomposes the parts and writes each output pixel once without touching the
 * bitmap. FParts is refilled on every call, so parts last only for one frame.
 */
#include "music/AviUtl2Render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "music/HostPixels.h"
#include "music/LyricTextRasterizer.h"

namespace p2 {

TAviUtl2Render::TAviUtl2Render() : FBitmap(kAviUtl2RenderWidth, kAviUtl2RenderHeight) { Clear(); }

uint32_t TAviUtl2Render::BackgroundPixel() const { return AviUtl2 ? kLyricTelopKeyPixel : 0xFF000000u; }

void TAviUtl2Render::Clear() {
  FPaintedBackground = BackgroundPixel();
  FBitmap.Fill(FPaintedBackground);
  FPainted.clear();
}

void TAviUtl2Render::Render(double sec) {
  // A change of AviUtl2 since the last Clear changes the background, so the whole bitmap is
  // repainted rather than only the old parts.
  if (FPaintedBackground != BackgroundPixel()) {
    Clear();
  } else {
    for (const TWordPart& part : FPainted)
      for (int row = 0; row < part.Height; ++row)
        FillPixels(FBitmap.Scanline(part.Y + row) + size_t(part.X) * 4, size_t(part.Width), FPaintedBackground);
    FPainted.clear();
  }
  ClearParts();
  ComposeParts(sec);
  PaintParts();
}

void TAviUtl2Render::BlitWordPart(int x, int y, const p2::Bitmap* source, int left, int top, int width, int height) {
  if (!source || width <= 0 || height <= 0) return;
  // Everything in 64 bits: positions come from documents.
  int64_t srcLeft = left, srcTop = top, dstX = x, dstY = y, w = width, h = height;
  const auto clipStart = [&](int64_t& src, int64_t& dst, int64_t& extent) {
    // Cuts off what lies left of, or above, either picture. For x = -10, left = 0 and width = 100
    // the cut is 10, giving left 10, x 0 and width 90.
    const int64_t cut = std::max<int64_t>({0, -src, -dst});
    src += cut;
    dst += cut;
    extent -= cut;
  };
  clipStart(srcLeft, dstX, w);
  clipStart(srcTop, dstY, h);
  // Then trims whatever runs past the right or bottom edge of the source or of the frame.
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
// each band's runs of background and word pixels are found once and every
// pixel is written once, a row at a time from left to right.
void TAviUtl2Render::RenderBottomUp(double sec, uint8_t* out) {
  ClearParts();
  ComposeParts(sec);
  FBackgroundHost = HostPixel(BackgroundPixel());
  FCuts.assign({0, Height()});
  // Every part's top and bottom edge becomes a cut. A part at Y 100 with height 50 gives the bands
  // [0,100), [100,150) and [150,1080).
  for (const TWordPart& part : FParts) FCuts.insert(FCuts.end(), {part.Y, part.Y + part.Height});
  std::sort(FCuts.begin(), FCuts.end());
  FCuts.erase(std::unique(FCuts.begin(), FCuts.end()), FCuts.end());
  for (size_t i = 0; i + 1 < FCuts.size(); ++i) WriteBandBottomUp(FCuts[i], FCuts[i + 1], out);
}

void TAviUtl2Render::WriteBandBottomUp(int top, int bottom, uint8_t* out) {
  MakeBandRuns(top, bottom);
  const size_t stride = size_t(Width()) * 4;
  if (FRuns.size() == 1 && !FRuns[0].From) {
    // Background only: the band's rows are one block of memory.
    FillPixels(out + size_t(Height() - bottom) * stride, size_t(Width()) * size_t(bottom - top), FBackgroundHost);
    return;
  }
  WriteHostRows(FRuns.data(), FRuns.size(), FBackgroundHost, out + size_t(Height() - 1 - top) * stride,
                -ptrdiff_t(stride), size_t(bottom - top));
}

void TAviUtl2Render::MakeBandRuns(int top, int bottom) {
  FBandParts.clear();
  FColumns.assign({0, Width()});
  for (const TWordPart& part : FParts) {
    // Because every part edge is a cut, a part covers either the whole band or none of it.
    if (part.Y > top || part.Y + part.Height < bottom) continue;  // bands never cut a part
    FBandParts.push_back(&part);
    FColumns.insert(FColumns.end(), {part.X, part.X + part.Width});
  }
  std::sort(FColumns.begin(), FColumns.end());
  FColumns.erase(std::unique(FColumns.begin(), FColumns.end()), FColumns.end());
  // What shows between two column cuts is the part drawn last there, so a
  // pixel another part covers is never converted.
  FOwners.assign(FColumns.size() - 1, -1);
  for (size_t i = 0; i < FBandParts.size(); ++i) {
    const TWordPart& part = *FBandParts[i];
    size_t k = size_t(std::lower_bound(FColumns.begin(), FColumns.end(), part.X) - FColumns.begin());
    // FColumns holds part.X and the part's right edge, so the walk starts exactly at the part and
    // stops at its end. Later parts overwrite earlier ones.
    for (; FColumns[k] < part.X + part.Width; ++k) FOwners[k] = int(i);
  }
  FRuns.clear();
  for (size_t k = 0; k < FOwners.size(); ++k) {
    const int x = FColumns[k];
    const int width = FColumns[k + 1] - x;
    if (k > 0 && FOwners[k] == FOwners[k - 1]) {
      FRuns.back().Width += width;
      continue;
    }
    THostRun run{x, width};
    if (FOwners[k] >= 0) {
      const TWordPart& part = *FBandParts[size_t(FOwners[k])];
      run.From = part.Source->Scanline(part.Top + top - part.Y) + size_t(part.Left + x - part.X) * 4;
      run.FromStride = part.Source->Stride();
    }
    FRuns.push_back(run);
  }
}

}  // namespace p2
