#pragma once
// Frame pixels in the editor's form: the key colour RGB(1,1,1) with alpha 0,
// every other colour with alpha 255. Pixels are blue, green, red, alpha in
// memory and may start at any byte address.

#include <cstddef>
#include <cstdint>

namespace p2 {

inline constexpr uint32_t HostPixel(uint32_t pixel) {
  const uint32_t bgr = pixel & 0x00FFFFFFu;
  return bgr == 0x010101u ? bgr : bgr | 0xFF000000u;
}

// `Width` pixels of a row from column `X`: row r of a band takes them from
// From + r * FromStride (bytes), or is the background where From is null.
struct THostRun {
  int X = 0;
  int Width = 0;
  const uint8_t* From = nullptr;
  ptrdiff_t FromStride = 0;
};

// Writes `rows` rows, row r at to + r * toStride (bytes, either sign), each
// made of `runs` in the editor's form; the background is written as it is.
// No source pixel lies inside the rows written.
void WriteHostRows(const THostRun* runs, size_t runCount, uint32_t background, uint8_t* to, ptrdiff_t toStride,
                   size_t rows);
// Writes `pixel` as it is `count` times from `to`.
void FillPixels(uint8_t* to, size_t count, uint32_t pixel);

}  // namespace p2
