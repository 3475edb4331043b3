#pragma once
// Mouth lip-sync entries: each names the song track whose lyric a character's
// mouth follows. A project keeps them in "LipSync.Ini".

#include <cstdint>

#include "foundation/ListBoxRTTIList.h"

namespace p2 {

class TMusicLipSyncItem : public TListBoxRTTIItem {
 public:
  P2_PUBLISHED(TMusicLipSyncItem, TListBoxRTTIItem)
  int32_t TrackIndex = 1;
};

class TMusicLipSyncList : public TListBoxRTTIList<TMusicLipSyncItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TMusicLipSyncItem* GetLipSyncs(int index) const;
};

}  // namespace p2
