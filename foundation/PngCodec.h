#pragma once
// PNG files to and from Bitmap (libpng). Errors throw std::runtime_error
// saying what is wrong with the data.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"

namespace p2 {

struct TPngInfo {
  bool HasAlpha = false;  // an alpha channel or a transparent colour
};

Bitmap DecodePng(std::string_view bytes, TPngInfo* info = nullptr);
// Colour type 6 (RGB with alpha), 8 bits per sample.
std::string EncodePng(const Bitmap& bitmap);

}  // namespace p2
