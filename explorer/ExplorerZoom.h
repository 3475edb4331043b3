#pragma once
// Zoom steps of the picture list: thumbnail side in pixels and whether the
// step shows a report (one row per entry) instead of icons.

#include <array>

namespace p2 {

struct TExplorerZoomStep {
  int Size = 0;
  bool Report = false;
};

inline constexpr std::array<TExplorerZoomStep, 6> kExplorerZoomSteps{
    {{32, true}, {64, false}, {100, false}, {128, false}, {192, false}, {256, false}}};
inline constexpr int kExplorerZoomFirst = 2;

inline bool ValidExplorerZoom(int index) { return index >= 0 && index < static_cast<int>(kExplorerZoomSteps.size()); }

}  // namespace p2
