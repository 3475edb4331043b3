#pragma once
// One picture format through every path a picture file takes: decoded whole,
// shrunk row by row from memory, and drawn as a thumbnail from its file.

#include <string>
#include <string_view>

#include "foundation/Bitmap.h"
#include "foundation/PictureRows.h"

namespace p2fuzz {

struct TPictureFormat {
  std::string Extension;  // of the file the thumbnail loader opens
  p2::Bitmap (*Decode)(std::string_view bytes);
  void (*ReadRows)(p2::TPictureSource& source, p2::TPictureRowSink& sink);
};

void FuzzPicture(const TPictureFormat& format, std::string_view bytes);

}  // namespace p2fuzz
