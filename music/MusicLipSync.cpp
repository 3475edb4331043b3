/*
 * Publishes each lip-sync entry's track number and gives the list bounds-checked access to its
 * entries.
 */
#include "music/MusicLipSync.h"

#include <stdexcept>
#include <string>

namespace p2 {

void TMusicLipSyncItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("TrackIndex", &TMusicLipSyncItem::TrackIndex);
}

TMusicLipSyncItem* TMusicLipSyncList::GetLipSyncs(int index) const { return CheckedItems(index); }

}  // namespace p2
