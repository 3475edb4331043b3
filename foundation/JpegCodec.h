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
// that keeps the size the sink asks for. libjpeg's own buffers stay within `memoryLimit` bytes;
// a picture of several scans, which holds all its coefficients before its first row, is refused
// before them when its coded data is too small for its size.
void ReadJpegRows(TPictureSource& source, TPictureRowSink& sink, long memoryLimit);
// Whether the JPEG file `bytes` has coded data enough for a width x height picture: every
// 8 x 8 block of its full-resolution component takes at least one bit, and comments, profiles
// and other marker segments hold none.
bool JpegDataFits(std::string_view bytes, uint64_t width, uint64_t height);
// Alpha is dropped. Quality 1..100.
std::string EncodeJpeg(const Bitmap& bitmap, int quality = 90);

}  // namespace p2
