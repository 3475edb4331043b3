#include "character/PsdPackBits.h"

#include <algorithm>
#include <cstring>

namespace p2 {
namespace {

// PackBits runs are at most 128 bytes and mostly short: copied or filled
// inline they cost less than a library call or a string instruction. Each
// writes exactly [out, out + count) with overlapping 8-byte moves.
inline void Move8(uint8_t* out, const uint8_t* in) { std::memcpy(out, in, 8); }

void CopyShort(uint8_t* out, const uint8_t* in, int count) {
  if (count >= 8) {
    for (int i = 0; i + 8 < count; i += 8) Move8(out + i, in + i);
    Move8(out + count - 8, in + count - 8);
  } else {
    for (int i = 0; i < count; ++i) out[i] = in[i];
  }
}

void FillShort(uint8_t* out, uint8_t value, int count) {
  uint8_t pattern[8];
  std::memset(pattern, value, 8);
  if (count >= 8) {
    for (int i = 0; i + 8 < count; i += 8) Move8(out + i, pattern);
    Move8(out + count - 8, pattern);
  } else {
    for (int i = 0; i < count; ++i) out[i] = value;
  }
}

}  // namespace

int UnpackBitsRow(const uint8_t* data, const uint8_t* end, uint8_t* row, int width) {
  int x = 0;
  while (data < end) {
    const int header = *data++;
    if (header < 128) {
      const int count = static_cast<int>(std::min<int64_t>(header + 1, end - data));
      const int stored = std::clamp(width - x, 0, count);
      CopyShort(row + x, data, stored);
      x += stored;
      data += count;
    } else if (header > 128) {
      if (data >= end) break;
      const uint8_t value = *data++;
      const int stored = std::clamp(width - x, 0, 257 - header);
      FillShort(row + x, value, stored);
      x += stored;
    }
  }
  return x;
}

}  // namespace p2
