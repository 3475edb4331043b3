/*
 * Steps a zoom index through kFactors, sizing the image as a multiple of the client area,
 * adjusting the scroll and rounding halves to even.
 */
#include "character/ui/PreviewZoom.h"

#include <cmath>

namespace p2 {

int TPreviewZoom::RoundEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  double rounded = fraction > 0.5 ? lower + 1 : lower;
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (fraction == 0.5) rounded = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
  return static_cast<int>(rounded);
}

bool TPreviewZoom::ZoomIn(TState& state, int clientWidth, int clientHeight) {
  if (state.Index < 0 || state.Index >= kMaxIndex) return false;
  const double f0 = kFactors[static_cast<size_t>(state.Index)];
  const double f1 = kFactors[static_cast<size_t>(state.Index) + 1];
  ++state.Index;
  state.ImageWidth = RoundEven(clientWidth * f1);
  state.ImageHeight = RoundEven(clientHeight * f1);
  // Scaling by f1 / f0 keeps the same picture point at the viewport's top-left corner.
  state.ScrollX = RoundEven(state.ScrollX * f1 / f0);
  state.ScrollY = RoundEven(state.ScrollY * f1 / f0);
  return true;
}

bool TPreviewZoom::ZoomOut(TState& state, int clientWidth, int clientHeight) {
  if (state.Index <= 0 || state.Index > kMaxIndex) return false;
  --state.Index;
  const double f = kFactors[static_cast<size_t>(state.Index)];
  state.ImageWidth = RoundEven(clientWidth * f);
  state.ImageHeight = RoundEven(clientHeight * f);
  // Zooming out centres on a quarter of the new size instead of scaling the old scroll.
  state.ScrollX = state.ImageWidth / 4;
  state.ScrollY = state.ImageHeight / 4;
  return true;
}

}  // namespace p2
