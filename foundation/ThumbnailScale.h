#pragma once

#include <cstdint>

#include "foundation/RTTIPersistent.h"

namespace p2 {

// Base of list items shown as a thumbnail with a crop.
class ThumbnailScaleItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(ThumbnailScaleItem, TRTTIPersistentIni)
  std::string FileName;
  std::string Name;
  int32_t ThumbnailScale = 0;
  int32_t ThumbnailX = 0;
  int32_t ThumbnailY = 0;
};

}  // namespace p2
