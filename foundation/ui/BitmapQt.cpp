/*
 * Converts between Bitmap and QImage in ARGB32: WrapBitmap shares the pixels, and BitmapFromQImage
 * copies them.
 */
#include "foundation/ui/BitmapQt.h"

#include <cstring>

namespace p2 {

QImage WrapBitmap(const Bitmap& bitmap) {
  if (bitmap.Empty()) return QImage();
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_ARGB32);
}

Bitmap BitmapFromQImage(const QImage& image) {
  if (image.isNull()) return Bitmap();
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  Bitmap bitmap(argb.width(), argb.height());
  for (int y = 0; y < argb.height(); ++y)
    std::memcpy(bitmap.Scanline(y), argb.constScanLine(y), static_cast<size_t>(bitmap.Stride()));
  return bitmap;
}

}  // namespace p2
