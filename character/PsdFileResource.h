#pragma once
// The image resources of a PSD: only the JPEG thumbnail (resource 1036) is
// kept; every other resource is skipped.

#include <cstdint>
#include <string_view>

#include "character/FileStreamBuf.h"
#include "foundation/Bitmap.h"

namespace p2 {

class TPsdFileResourceThumbnail {
 public:
  int32_t FImageFormat = 0;
  int32_t FWidth = 0, FHeight = 0;
  int32_t FWidthbytes = 0;
  int32_t FWidthHeight = 0;
  int32_t FDataLength = 0;
  int32_t FPixcelBit = 0;
  int32_t FPlaneCount = 0;
  Bitmap FBitmap;

  // Reads the resource's data (after its size field) up to `dataEnd`.
  void LoadFromStream(TFileStreamBuf& reader, int64_t dataEnd);
};

class TPsdFileResource {
 public:
  TPsdFileResourceThumbnail FThumbnail;
  int32_t FSize = 0;

  // Reads the section from its length field on and leaves the reader at its end.
  void LoadFromStream(TFileStreamBuf& reader);
};

// Decodes a JPEG into 0xAARRGGBB pixels (alpha 255). False, with `picture`
// untouched, for data libjpeg rejects or pictures wider or taller than
// `maxSide`.
bool DecodePsdThumbnail(std::string_view data, Bitmap& picture, int maxSide = 4096);

}  // namespace p2
