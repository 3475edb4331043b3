// The editor's pixel form written by the vector loops, checked pixel by pixel
// against the plain conversion.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "music/HostPixels.h"

namespace p2 {
namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;
// Fill value for pixels outside the converted run. It equals the key colour with zero alpha, which
// is what PlainHostPixel gives for any key pixel.
constexpr uint32_t kBackground = 0x00010101;

// Reference conversion: a pixel whose colour bits are 0x010101 keeps them with alpha cleared, and
// any other pixel gets full alpha. For example, 0x7F010101 becomes 0x00010101 and 0x7F010103
// becomes 0xFF010103.
uint32_t PlainHostPixel(uint32_t pixel) {
  if ((pixel & 0x00FFFFFFu) == 0x010101u) return pixel & 0x00FFFFFFu;
  return pixel | 0xFF000000u;
}

// Source pixels around the key colour: the key itself with any alpha, and
// colours one bit away from it.
uint32_t SourcePixel(bool withKey, int row, int column) {
  static const uint32_t kNearKey[] = {0xFF010100, 0xFF010001, 0xFF000101, 0x7F010103, 0xFF000000, 0xFFFFFFFF,
                                      0x00FEFEFE, 0xFF808080, 0x01010102, 0x80112233, 0xFF030101};
  static const uint32_t kKeys[] = {0xFF010101, 0x00010101, 0x7F010101};
  const int i = row * 5 + column;
  // With the key on, every third pixel index is a key pixel, cycling through the three alphas by i
  // / 3. For example, row 0 column 3 gives i = 3 and kKeys[1].
  if (withKey && i % 3 == 0) return kKeys[i % 3 + (i / 3) % 3];
  return kNearKey[size_t(i) % std::size(kNearKey)];
}

// memcpy reads and writes four bytes at any address, which the odd byte offsets below need.
uint32_t Load(const uint8_t* at) {
  uint32_t pixel;
  std::memcpy(&pixel, at, 4);
  return pixel;
}

void Store(uint8_t* at, uint32_t pixel) { std::memcpy(at, &pixel, 4); }

TEST(HostPixels, RunsWrittenAsThePlainConversion) {
  constexpr int kRows = 3;
  constexpr int kWidth = 200;  // pixels in an output row
  const size_t lengths[] = {0, 1, 7, 8, 9, 63, 64, 65};
  const int starts[] = {0, 3, 9};          // column of the converted run
  const size_t byteOffsets[] = {0, 1, 2};  // source and output off pixel alignment
  for (const bool withKey : {false, true}) {
    for (const size_t length : lengths) {
      for (const int start : starts) {
        for (const size_t offset : byteOffsets) {
          SCOPED_TRACE(testing::Message()
                       << "key " << withKey << " length " << length << " start " << start << " byte offset " << offset);
          // Source rows wider than the run, so a wrong stride shows.
          const size_t fromStride = (length + 5) * 4;
          std::vector<uint8_t> source(offset + fromStride * kRows);
          for (int row = 0; row < kRows; ++row)
            for (size_t column = 0; column < length + 5; ++column)
              Store(source.data() + offset + size_t(row) * fromStride + column * 4,
                    SourcePixel(withKey, row, int(column)));
          // Bottom-up output with a guard row on either side.
          const size_t stride = size_t(kWidth) * 4;
          // The buffer has kRows + 2 rows. top points at the second-highest row, so with the
          // negative stride the written rows fill the middle and the first and last rows stay
          // guard.
          std::vector<uint8_t> out(offset + stride * (kRows + 2));
          for (size_t i = offset; i + 4 <= out.size(); i += 4) Store(out.data() + i, kGuard);
          uint8_t* top = out.data() + offset + stride * kRows;
          const int end = start + int(length);
          // Each row gets three runs: background before the run, then source pixels starting one
          // column into each source row, then background up to two columns short of the row end.
          // Those last two columns must keep the guard.
          const THostRun runs[] = {{0, start, nullptr, 0},
                                   {start, int(length), source.data() + offset + 4, ptrdiff_t(fromStride)},
                                   {end, kWidth - 2 - end, nullptr, 0}};
          WriteHostRows(runs, std::size(runs), kBackground, top, -ptrdiff_t(stride), kRows);

          for (int row = -1; row <= kRows; ++row) {
            const uint8_t* line = top - ptrdiff_t(stride) * row;
            for (int x = 0; x < kWidth; ++x) {
              uint32_t expected = kGuard;
              if (row >= 0 && row < kRows && x < kWidth - 2) {
                // The + 1 matches the run's source, which starts at the second source column.
                expected =
                    x >= start && x < end ? PlainHostPixel(SourcePixel(withKey, row, x - start + 1)) : kBackground;
              }
              ASSERT_EQ(Load(line + size_t(x) * 4), expected) << "row " << row << " column " << x;
            }
          }
        }
      }
    }
  }
}

TEST(HostPixels, FillsEveryLengthExactly) {
  const size_t lengths[] = {0, 1, 7, 8, 9, 63, 64, 65, 511, 512, 513, 1920 * 3};
  for (const size_t length : lengths) {
    for (const size_t offset : {size_t{0}, size_t{1}, size_t{3}}) {
      SCOPED_TRACE(testing::Message() << "length " << length << " byte offset " << offset);
      std::vector<uint8_t> out(offset + (length + 2) * 4);
      for (size_t i = 0; i < length + 2; ++i) Store(out.data() + offset + i * 4, kGuard);
      // The fill starts one pixel in, so the guards on either side catch any write past the
      // length, including at length 0.
      FillPixels(out.data() + offset + 4, length, 0x00010101);
      for (size_t i = 0; i < length + 2; ++i)
        ASSERT_EQ(Load(out.data() + offset + i * 4), i == 0 || i == length + 1 ? kGuard : 0x00010101u) << i;
    }
  }
}

}  // namespace
}  // namespace p2
