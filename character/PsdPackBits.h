#pragma once
// PackBits decoding of one row of a channel plane.

#include <cstdint>

namespace p2 {

// Decodes one PackBits row from [data, end) into `row` of `width` bytes;
// returns the count of bytes stored. Never writes past `width` nor reads past
// `end`.
int UnpackBitsRow(const uint8_t* data, const uint8_t* end, uint8_t* row, int width);

}  // namespace p2
