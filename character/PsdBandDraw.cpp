/*
 * Sizes a cover band and marks the blocks that a layer's fully opaque pixels replace.
 */
#include "character/PsdBandDraw.h"

namespace p2 {

void TPsdCover::Reset(int width, TRowRange rows) {
  // Width is rounded up to whole blocks: 33 pixels give 3.
  FBlocks = (static_cast<size_t>(std::max(0, width)) + kBlock - 1) / kBlock;
  FRows = rows;
  FLayers.assign(FBlocks * static_cast<size_t>(std::max(0, rows.End - rows.Begin)), 0);
}

void MarkBlocks(uint16_t* cover, uint16_t layer, size_t x, const uint8_t* alpha, size_t count) {
  constexpr size_t kBlock = TPsdCover::kBlock;
  static_assert(kBlock % 8 == 0);
  // Only blocks wholly inside the row are tested, so x 5 and count 40 test block 1 alone. A block
  // already marked belongs to a layer above and stays as it is.
  for (size_t block = (x + kBlock - 1) / kBlock; block < (x + count) / kBlock; ++block) {
    if (cover[block] != 0) continue;
    const uint8_t* bytes = alpha + (block * kBlock - x);
    bool opaque = true;
    for (size_t k = 0; k < kBlock && opaque; k += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + k, 8);
      opaque = word == ~uint64_t{0};
    }
    if (opaque) cover[block] = layer;
  }
}

}  // namespace p2
