#pragma once
// Bitmap and QImage share one memory layout (QImage::Format_ARGB32).

#include <QImage>

#include "foundation/Bitmap.h"

namespace p2 {

// A QImage over the bitmap's pixels, without copying; valid while the bitmap
// lives and keeps its size.
QImage WrapBitmap(const Bitmap& bitmap);
// An independent copy of any QImage as a Bitmap (straight alpha).
Bitmap BitmapFromQImage(const QImage& image);

}  // namespace p2
