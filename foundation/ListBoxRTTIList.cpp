/*
 * Publishes an item's Caption and Hint as string properties after its base class's.
 */
#include "foundation/ListBoxRTTIList.h"

namespace p2 {

void TListBoxRTTIItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Caption", &TListBoxRTTIItem::Caption);
  b.String("Hint", &TListBoxRTTIItem::Hint);
}

}  // namespace p2
