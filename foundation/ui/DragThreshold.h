#pragma once
// When a press-and-move on a list becomes a drag. Qt-free.

#include <cstdlib>

namespace p2 {

// Moves of 15 pixels or less in both directions are still clicks.
constexpr int kDragThresholdPx = 16;

inline bool DragThresholdReached(int startX, int startY, int x, int y) {
  return std::abs(x - startX) >= kDragThresholdPx || std::abs(y - startY) >= kDragThresholdPx;
}

}  // namespace p2
