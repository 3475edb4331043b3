#pragma once
// What a thumbnail of a whole picture must look like: drawn over the
// placeholder the caller paints first, fitted to the cell's aspect.

#include "foundation/Bitmap.h"
#include "foundation/ImageLoader.h"

namespace p2test {

// What the caller paints before the thumbnail: a half transparent checkerboard.
inline p2::Bitmap Placeholder(int width, int height) {
  p2::Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, (x / 3 + y / 3) % 2 ? 0xFF808080u : 0x80FFFFFFu);
  return b;
}

inline p2::Bitmap WholePictureThumbnail(const p2::Bitmap& picture, int width, int height) {
  p2::Bitmap dest = Placeholder(width, height);
  p2::TRect rect{0, 0, width, height};
  p2::FitRectToAspect(rect, picture.Width(), picture.Height());
  p2::StretchBitmap(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), picture, true);
  return dest;
}

}  // namespace p2test
