#pragma once
// GIF files to and from Bitmap (giflib). Only the first frame of an animation
// is read. Errors throw std::runtime_error.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"
#include "foundation/PictureRows.h"

namespace p2 {

// A screen larger than its frames' LZW data can fill, or far larger than what their
// rectangles show of it, is refused before the picture's memory is taken.
Bitmap DecodeGif(std::string_view bytes);
// The first frame row by row into `sink`, laid on the transparent screen as DecodeGif does.
void ReadGifRows(TPictureSource& source, TPictureRowSink& sink);
// Pixels with alpha below 128 become the transparent colour. Pictures of more
// than 255 colours are reduced to a fixed palette.
std::string EncodeGif(const Bitmap& bitmap);

}  // namespace p2
