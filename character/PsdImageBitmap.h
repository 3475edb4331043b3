#pragma once
// A PSD picture whose bitmap rendering has the multiply, linear burn, screen,
// pass, linear dodge and overlay modes.

#include "character/PSDImage.h"

namespace p2 {

class TPsdImageBitmap : public TPSDImage {
 public:
  TPsdImageBitmap();
};

}  // namespace p2
