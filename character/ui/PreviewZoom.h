#pragma once
// Zoom steps of the PSD preview: the image grows with the scroll box's client
// size by a factor, and the scroll positions follow. Qt-free.

#include <array>

namespace p2 {

class TPreviewZoom {
 public:
  static constexpr std::array<double, 5> kFactors = {1, 1.5, 2, 4, 8};
  static constexpr int kMaxIndex = static_cast<int>(kFactors.size()) - 1;

  struct TState {
    int Index = 0;
    int ImageWidth = 0;
    int ImageHeight = 0;
    int ScrollX = 0;
    int ScrollY = 0;
  };

  // A half goes to the even neighbour.
  static int RoundEven(double value);
  // One step in: the image grows and the scroll positions scale with it.
  // False (state unchanged) at the last step.
  static bool ZoomIn(TState& state, int clientWidth, int clientHeight);
  // One step out: the image shrinks and the view scrolls to a quarter of it.
  // False (state unchanged) at the first step.
  static bool ZoomOut(TState& state, int clientWidth, int clientHeight);
};

}  // namespace p2
