/*
 * Pixel access, sizing and filling for caption pictures.
 */
#include "music/LyricBitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace p2 {

TColor32 TLyricBitmap::Pixel(int x, int y) const {
  TColor32 value = 0;
  std::memcpy(&value, Scanline(y) + static_cast<size_t>(x) * 4, 4);
  return value;
}

void TLyricBitmap::Resize(int width, int height) {
  // Caps the picture at 2^28 pixels, checked in 64 bits: 16384 x 16384 passes and 16385 x 16384
  // throws. Resizing sets every pixel to zero.
  if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28))
    throw std::length_error("Invalid bitmap size");
  FWidth = width;
  FHeight = height;
  FPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

void TLyricBitmap::Fill(TColor32 color) {
  auto* p = reinterpret_cast<uint32_t*>(FPixels.data());
  std::fill(p, p + FPixels.size() / 4, color);
}

}  // namespace p2
