#pragma once
// A PSD picture that also renders into an editor frame buffer (4 bytes per
// pixel: red, green, blue, alpha), with the same six blend modes.

#include <cstdint>

#include "character/PsdImageBitmap.h"

namespace p2 {

class TPSDImageAviUtl2Filter : public TPsdImageBitmap {
 public:
  TPSDImageAviUtl2Filter();

  // Renders the visible layers into a Width x Height buffer, cleared first;
  // nothing for a missing buffer or a file that no longer exists.
  void RenderAviUtlFilter(uint8_t* destBuffer);
};

}  // namespace p2
