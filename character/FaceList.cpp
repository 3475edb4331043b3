#include "character/FaceList.h"

#include <stdexcept>

namespace p2 {

void TCharaFaceItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.StringProperty("FaceStr", &TCharaFaceItem::GetFaceStr, &TCharaFaceItem::SetFaceStr);
}

TCharaFaceItem* TCharaFaceList::GetFaces(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return Items(index);
}

}  // namespace p2
