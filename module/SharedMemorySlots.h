#pragma once
// The slot format of a shared area (little-endian): int32 count at offset 0,
// then MaxLines slots of MaxLen UTF-16 units, each a text ended by a 0 unit.
// Readers outside the editor's libraries rely on it byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace p2 {

// Bytes of an area of maxLines slots of maxLen units.
int64_t SlotAreaSize(int32_t maxLines, int32_t maxLen);
// Where slot index starts in the area.
size_t SlotOffset(int32_t maxLen, int32_t index);

// The count at offset 0, clamped to 0..maxLines (anyone can write it).
int32_t ReadSlotCount(const uint8_t* area, int32_t maxLines);
void WriteSlotCount(uint8_t* area, int32_t maxLines, int32_t value);

// The text up to its 0 unit; at most maxLen units when the slot holds none.
std::u16string ReadSlotText(const uint8_t* slot, int32_t maxLen);
// s cut to maxLen - 1 units, then the 0 unit.
void WriteSlotText(uint8_t* slot, int32_t maxLen, std::u16string_view s);

}  // namespace p2
