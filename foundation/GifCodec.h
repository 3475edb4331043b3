#pragma once
// GIF files to and from Bitmap (giflib). Only the first frame of an animation
// is read. Errors throw std::runtime_error.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"

namespace p2 {

Bitmap DecodeGif(std::string_view bytes);
// Pixels with alpha below 128 become the transparent colour. Pictures of more
// than 255 colours are reduced to a fixed palette.
std::string EncodeGif(const Bitmap& bitmap);

}  // namespace p2
