#pragma once
// Where a picture goes when it is stretched into a rectangle with its aspect
// kept: the largest such rectangle, centred. Qt-free.

namespace p2 {

struct TFitRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TFitRect&) const = default;
};

// A picture of `width` x `height` fitted into `destWidth` x `destHeight` at
// (0, 0). An empty picture leaves the whole destination.
TFitRect FitPictureRect(int width, int height, int destWidth, int destHeight);

}  // namespace p2
