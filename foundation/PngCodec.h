#pragma once
// PNG files to and from Bitmap (libpng). Errors throw std::runtime_error
// saying what is wrong with the data.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"
#include "foundation/PictureRows.h"

namespace p2 {

struct TPngInfo {
  bool HasAlpha = false;  // an alpha channel or a transparent colour
};

// The whole picture. A header claiming more pixels than the file's image data (its IDAT
// chunks) could hold is refused before the picture's memory is taken.
Bitmap DecodePng(std::string_view bytes, TPngInfo* info = nullptr);
// The picture row by row into `sink`; holds one row.
void ReadPngRows(TPictureSource& source, TPictureRowSink& sink, TPngInfo* info = nullptr);
// Colour type 6 (RGB with alpha), 8 bits per sample.
std::string EncodePng(const Bitmap& bitmap);

}  // namespace p2
