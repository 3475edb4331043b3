#pragma once
// JPEG files to and from Bitmap (libjpeg). Errors throw std::runtime_error;
// a broken file never ends the process.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"
#include "foundation/PictureRows.h"

namespace p2 {

// Grey, colour and CMYK pictures; the result is opaque. A header claiming more pixels than
// the entropy-coded data could hold is refused before the picture's memory is taken.
Bitmap DecodeJpeg(std::string_view bytes);
// The picture row by row into `sink`, decoded at the smallest DCT scale (1/8, 1/4, 1/2 or 1)
// that keeps the size the sink asks for. libjpeg's own buffers stay within `memoryLimit` bytes.
void ReadJpegRows(TPictureSource& source, TPictureRowSink& sink, long memoryLimit);
// Alpha is dropped. Quality 1..100.
std::string EncodeJpeg(const Bitmap& bitmap, int quality = 90);

}  // namespace p2
