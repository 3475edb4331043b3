#include "music/MusicLipSync.h"

#include <stdexcept>
#include <string>

namespace p2 {

void TMusicLipSyncItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("TrackIndex", &TMusicLipSyncItem::TrackIndex);
}

TMusicLipSyncItem* TMusicLipSyncList::GetLipSyncs(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return Items(index);
}

}  // namespace p2
