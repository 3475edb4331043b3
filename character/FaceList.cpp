/*
 * Publishes each expression item's FaceStr through its getter and setter, and gives index-checked
 * access to the list's expressions.
 */
#include "character/FaceList.h"

#include <stdexcept>

namespace p2 {

void TCharaFaceItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.StringProperty("FaceStr", &TCharaFaceItem::GetFaceStr, &TCharaFaceItem::SetFaceStr);
}

TCharaFaceItem* TCharaFaceList::GetFaces(int index) const { return CheckedItems(index); }

}  // namespace p2
