#pragma once
// The element/part choices of one expression.

#include <string>
#include <string_view>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TPSDImageAviUtl2;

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
  // Shows each entry's part in the picture, in list order: a later entry for
  // the same element wins; unknown names change nothing.
  void ElementToPSD(TPSDImageAviUtl2& image) const;
};

}  // namespace p2
