#pragma once
// Windows BMP files to and from Bitmap: uncompressed 1, 4, 8, 16, 24 and 32
// bits per pixel with the core, info, V4 and V5 headers, bit-field masks
// included. Errors throw std::runtime_error naming the field.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"
#include "foundation/PictureRows.h"

namespace p2 {

Bitmap DecodeBmp(std::string_view bytes);
// The picture row by row into `sink`, read from the source one row at a time.
void ReadBmpRows(TPictureSource& source, TPictureRowSink& sink);
// 32 bits per pixel, bottom-up, alpha kept in the fourth byte.
std::string EncodeBmp(const Bitmap& bitmap);

}  // namespace p2
