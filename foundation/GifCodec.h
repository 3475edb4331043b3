#pragma once
// GIF files to and from Bitmap (giflib). Only the first frame of an animation
// is read. Errors throw std::runtime_error.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"
#include "foundation/PictureRows.h"

namespace p2 {

// The first frame on its screen, the rest of the screen transparent. A screen of more than
// kPicturePixelsFree pixels is read only when its frames' data decodes to the pixels beyond
// those, and is refused before its memory is taken otherwise.
Bitmap DecodeGif(std::string_view bytes);
// The first frame row by row into `sink`, laid on the transparent screen as DecodeGif does.
void ReadGifRows(TPictureSource& source, TPictureRowSink& sink);
// Pixels with alpha below 128 become the transparent colour. Pictures of more
// than 255 colours are reduced to a fixed palette.
std::string EncodeGif(const Bitmap& bitmap);

}  // namespace p2
