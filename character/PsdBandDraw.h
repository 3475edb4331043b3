#pragma once
// Drawing layers in bands of picture rows: the cover of blocks an opaque layer
// above replaces, the passes of a layer over a band, and the runs of a layer
// row that are drawn (long transparent runs are left out, long opaque ones
// copied when the blend allows).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Bitmap.h"

namespace p2 {

// Picture rows [Begin, End).
struct TRowRange {
  int Begin = 0;
  int End = INT32_MAX;
};

// For a band of picture rows, cut into blocks of kBlock pixels, the top-most
// layer whose opaque pixels replace a whole block: the layers below it need
// not draw there, the picture being the same. Layers are numbered from 1 in
// drawing order; 0 is no layer.
class TPsdCover {
 public:
  static constexpr int kBlock = 16;
  // No block covered in `rows` of a picture `width` pixels wide.
  void Reset(int width, TRowRange rows);
  uint16_t* Row(int y) { return FLayers.data() + static_cast<size_t>(y - FRows.Begin) * FBlocks; }

 private:
  std::vector<uint16_t> FLayers;
  size_t FBlocks = 0;
  TRowRange FRows;
};

// One pass of a layer over a band of rows. With a cover, the blocks covered
// by a layer above are left out; a marking pass, made top-down before the
// drawing passes, draws nothing and records the blocks the layer covers.
struct TDrawPass {
  TRowRange Rows;
  TPsdCover* Cover = nullptr;
  uint16_t Layer = 0;
  bool Marking = false;
  // Picture columns [Left, Right); only for layers whose rows are independent.
  int Left = 0, Right = INT32_MAX;
};

// One row of a layer's bytes from its first drawn column on: blue, green,
// red and alpha, Count bytes each.
struct TLayerRow {
  const uint8_t* Bytes[4];
  size_t Count;
};

// A bitmap row as 0xAARRGGBB pixels (the bitmap's bytes are blue, green,
// red, alpha).
inline uint32_t* PixelRow(Bitmap& bitmap, int y) { return reinterpret_cast<uint32_t*>(bitmap.Scanline(y)); }
// Resizes and fills in one step, writing each pixel once.
inline void ResetBitmap(Bitmap& bitmap, int width, int height, uint32_t fill) { bitmap.Reset(width, height, fill); }

// The end of the run of `value` bytes that starts at `begin`, eight bytes at
// a time.
inline size_t RunEnd(const uint8_t* bytes, size_t begin, size_t end, uint8_t value) {
  const uint64_t pattern = 0x0101010101010101ull * value;
  size_t j = begin;
  for (uint64_t word; j + 8 <= end; j += 8) {
    std::memcpy(&word, bytes + j, 8);
    if (word == pattern) continue;
    if constexpr (std::endian::native != std::endian::little) break;
    return j + static_cast<size_t>(std::countr_zero(word ^ pattern)) / 8;
  }
  while (j < end && bytes[j] == value) ++j;
  return j;
}

// Transparent or opaque runs shorter than this are drawn with the pixels
// around them: a run costs more than a pixel.
inline constexpr size_t kMinRun = 16;

// Calls run(begin, end, opaque) over the row's pixels [from, to) left to
// right, leaving out long transparent runs (no blend changes the picture
// there). A run is either all opaque or mixed.
template <class Run>
void ForEachRun(const TLayerRow& row, size_t from, size_t to, Run run) {
  const uint8_t* alpha = row.Bytes[3];
  size_t j = from;
  while (j < to) {
    const uint8_t a = alpha[j];
    if (a == 0 || a == 255) {
      const size_t k = RunEnd(alpha, j, to, a);
      if (k - j >= kMinRun) {
        if (a == 255) run(j, k, true);
        j = k;
        continue;
      }
    }
    size_t k = j + 1;
    while (k < to) {
      const uint8_t b = alpha[k];
      if (b != 0 && b != 255) {
        ++k;
        continue;
      }
      const size_t e = RunEnd(alpha, k, to, b);
      if (e - k >= kMinRun) break;
      k = e;
    }
    run(j, k, false);
    j = k;
  }
}

// Calls shown(begin, end) over the parts of a row of `count` pixels from
// picture column x whose blocks no layer above `layer` covers.
template <class Shown>
void ForEachShown(const uint16_t* cover, uint16_t layer, int x, size_t count, Shown shown) {
  if (!cover) {
    shown(size_t{0}, count);
    return;
  }
  constexpr size_t kBlock = TPsdCover::kBlock;
  const size_t first = static_cast<size_t>(x), end = first + count;
  size_t from = first;
  while (from < end) {
    size_t block = from / kBlock;
    while (block * kBlock < end && cover[block] > layer) ++block;
    from = std::max(from, block * kBlock);
    if (from >= end) return;
    while (block * kBlock < end && cover[block] <= layer) ++block;
    const size_t to = std::min(end, block * kBlock);
    shown(from - first, to - first);
    from = to;
  }
}

// Records `layer` for the blocks of a row of `count` alpha bytes from picture
// column x that lie inside it, are opaque and no layer above covers.
void MarkBlocks(uint16_t* cover, uint16_t layer, size_t x, const uint8_t* alpha, size_t count);

// Runs draw(y, x, row, begin, end, opaque) over the runs of the rows that
// walk(emit) hands as emit(y, x, row), or marks the cover in a marking pass.
template <class Walk, class Draw>
void DrawRuns(const TDrawPass& pass, bool opaqueReplaces, Walk walk, Draw draw) {
  // Only a layer whose opaque pixels replace the picture's covers anything.
  if (pass.Marking && (!pass.Cover || !opaqueReplaces)) return;
  walk([&](int y, int x, const TLayerRow& row) {
    uint16_t* cover = pass.Cover ? pass.Cover->Row(y) : nullptr;
    if (pass.Marking) {
      MarkBlocks(cover, pass.Layer, static_cast<size_t>(x), row.Bytes[3], row.Count);
      return;
    }
    ForEachShown(cover, pass.Layer, x, row.Count, [&](size_t from, size_t to) {
      ForEachRun(row, from, to, [&](size_t begin, size_t end, bool opaque) { draw(y, x, row, begin, end, opaque); });
    });
  });
}

// Pixels [begin, end) of the row as 0xAARRGGBB into out[0..].
inline void Interleave(const TLayerRow& row, size_t begin, size_t end, uint32_t* __restrict out) {
  const uint8_t* __restrict b = row.Bytes[0];
  const uint8_t* __restrict g = row.Bytes[1];
  const uint8_t* __restrict r = row.Bytes[2];
  const uint8_t* __restrict a = row.Bytes[3];
  for (size_t j = begin; j < end; ++j)
    out[j - begin] = (uint32_t{a[j]} << 24) | (uint32_t{r[j]} << 16) | (uint32_t{g[j]} << 8) | b[j];
}

// The same as bytes red, green, blue, alpha.
inline void InterleaveRgba(const TLayerRow& row, size_t begin, size_t end, uint8_t* __restrict out) {
  const uint8_t* __restrict b = row.Bytes[0];
  const uint8_t* __restrict g = row.Bytes[1];
  const uint8_t* __restrict r = row.Bytes[2];
  const uint8_t* __restrict a = row.Bytes[3];
  for (size_t j = begin; j < end; ++j, out += 4) {
    out[0] = r[j];
    out[1] = g[j];
    out[2] = b[j];
    out[3] = a[j];
  }
}

}  // namespace p2
