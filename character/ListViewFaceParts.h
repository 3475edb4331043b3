#pragma once
// The element/part choices of one expression.

#include <string>
#include <string_view>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TListViewFacePart : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TListViewFacePart, TRTTIPersistentIni)
  std::string Element;
  std::string Part;
};

class TListViewFaceParts : public TRTTIPersistentIniList<TListViewFacePart> {
 public:
  // The first entry whose Element equals `element` without regard to case, else -1.
  int IndexOfElement(std::string_view element) const;
};

}  // namespace p2
