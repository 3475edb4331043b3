/*
 * Publishes Element and Part for each entry so the list persists, finds an entry by element name,
 * and pushes every element/part pair into a picture.
 */
#include "character/ListViewFaceParts.h"

#include "character/PSDImageAviUtl2.h"
#include "foundation/StringUtils.h"

namespace p2 {

void TListViewFacePart::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Element", &TListViewFacePart::Element);
  b.String("Part", &TListViewFacePart::Part);
}

int TListViewFaceParts::IndexOfElement(std::string_view element) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Element, element)) return i;
  return -1;
}

void TListViewFaceParts::ElementToPSD(TPSDImageAviUtl2& image) const {
  for (const auto& entry : *this) image.SetElementPart(entry->Element, entry->Part);
}

}  // namespace p2
