/*
 * Fits a picture into a destination while keeping its aspect, centring it along the axis that has
 * room to spare.
 */
#include "character/PictureFit.h"

#include <cstdint>

namespace p2 {

TFitRect FitPictureRect(int width, int height, int destWidth, int destHeight) {
  TFitRect rect{0, 0, destWidth, destHeight};
  if (width <= 0 || height <= 0) return rect;
  const int64_t w = width, h = height, dw = destWidth, dh = destHeight;
  // Aspects are compared by cross-multiplying in 64 bits. For 200x100 into 100x100, 10000 <=
  // 20000, so Height is 50 and Top is 25.
  if (dw * h <= dh * w) {
    // The width limits: full width, centred vertically.
    rect.Height = static_cast<int>(h * dw / w);
    rect.Top = (destHeight - rect.Height) / 2;
  } else {
    rect.Width = static_cast<int>(w * dh / h);
    rect.Left = (destWidth - rect.Width) / 2;
  }
  return rect;
}

}  // namespace p2
