#pragma once
// JPEG files to and from Bitmap (libjpeg). Errors throw std::runtime_error;
// a broken file never ends the process.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"

namespace p2 {

// Grey, colour and CMYK pictures; the result is opaque.
Bitmap DecodeJpeg(std::string_view bytes);
// Alpha is dropped. Quality 1..100.
std::string EncodeJpeg(const Bitmap& bitmap, int quality = 90);

}  // namespace p2
