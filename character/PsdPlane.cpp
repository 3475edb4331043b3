/*
 * Manages a plane's byte storage: Reserve and Place set the room, and Allocate reuses that room
 * when width times rows fits in it, else reserves anew.
 */
#include "character/PsdPlane.h"

namespace p2 {

void TPsdPlane::Reserve(int64_t bytes) {
  Place(std::shared_ptr<uint8_t>(new uint8_t[static_cast<size_t>(bytes)], std::default_delete<uint8_t[]>()), bytes);
}

void TPsdPlane::Place(std::shared_ptr<uint8_t> bytes, int64_t capacity) {
  FBytes = std::move(bytes);
  // A null pointer gives zero capacity, so the next Allocate reserves rather than writing through
  // null.
  FCapacity = FBytes ? capacity : 0;
  FWidth = FRows = 0;
}

void TPsdPlane::Allocate(int64_t width, int64_t rows) {
  if (FCapacity < width * rows) Reserve(width * rows);
  FWidth = width;
  FRows = rows;
}

void TPsdPlane::clear() {
  FBytes.reset();
  FCapacity = FWidth = FRows = 0;
}

}  // namespace p2
