/*
 * A caption picture that owns its pixels in one byte vector of four bytes per pixel, with the
 * stride always four times the width.
 */
#pragma once
// Pictures of the caption renderer: 32-bit pixels, bytes blue, green, red,
// alpha, rows top-down without padding.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace p2 {

using TColor32 = uint32_t;  // 0xAARRGGBB

class TLyricBitmap {
 public:
  TLyricBitmap() = default;
  TLyricBitmap(int width, int height) { Resize(width, height); }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A picture with zero width or height is empty even when the other side is not.
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  int Stride() const { return FWidth * 4; }
  uint8_t* Bits() { return FPixels.data(); }
  const uint8_t* Bits() const { return FPixels.data(); }
  // Scanline does no range check; y must lie in 0..Height()-1 for the row to lie inside the
  // pixels.
  uint8_t* Scanline(int y) { return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()); }
  const uint8_t* Scanline(int y) const {
    return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride());
  }
  TColor32 Pixel(int x, int y) const;
  void Resize(int width, int height);
  void Fill(TColor32 color);

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
};

}  // namespace p2
