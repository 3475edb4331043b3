/*
 * Byte-level access to the area layout: a count word at offset 0, followed by fixed-width UTF-16
 * slots, with sizes and offsets in bytes.
 */
#include "module/SharedMemorySlots.h"

#include <algorithm>
#include <cstring>

namespace p2 {
namespace {

constexpr size_t kCountBytes = sizeof(int32_t);
constexpr size_t kUnitBytes = sizeof(char16_t);

}  // namespace

int64_t SlotAreaSize(int32_t maxLines, int32_t maxLen) {
  return int64_t{kCountBytes} + int64_t{maxLines} * maxLen * int64_t{kUnitBytes};
}

size_t SlotOffset(int32_t maxLen, int32_t index) {
  // With maxLen 4000, index 2 starts at 4 + 2 * 4000 * 2 = 16004.
  return kCountBytes + static_cast<size_t>(index) * static_cast<size_t>(maxLen) * kUnitBytes;
}

int32_t ReadSlotCount(const uint8_t* area, int32_t maxLines) {
  int32_t count = 0;
  // memcpy avoids an unaligned int read, and the clamp keeps any value another writer left within
  // 0..maxLines.
  std::memcpy(&count, area, sizeof count);
  return std::clamp(count, 0, maxLines);
}

void WriteSlotCount(uint8_t* area, int32_t maxLines, int32_t value) {
  const int32_t count = std::clamp(value, 0, maxLines);
  std::memcpy(area, &count, sizeof count);
}

std::u16string ReadSlotText(const uint8_t* slot, int32_t maxLen) {
  if (slot == nullptr || maxLen <= 0) return {};
  const auto* units = reinterpret_cast<const char16_t*>(slot);
  size_t length = 0;
  while (length < static_cast<size_t>(maxLen) && units[length] != 0) ++length;
  return std::u16string(units, length);
}

void WriteSlotText(uint8_t* slot, int32_t maxLen, std::u16string_view s) {
  if (slot == nullptr || maxLen <= 0) return;
  // With maxLen 4000, at most 3999 units are kept, so the 0 unit always fits.
  const size_t count = std::min(s.size(), static_cast<size_t>(maxLen - 1));
  std::memcpy(slot, s.data(), count * kUnitBytes);
  const char16_t end = 0;
  std::memcpy(slot + count * kUnitBytes, &end, kUnitBytes);
}

}  // namespace p2
