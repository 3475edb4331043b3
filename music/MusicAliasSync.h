#pragma once
// Settings of the alias-sync page ("AliasSync.Ini" in the project folder):
// the template alias file copied to every beat, the track whose notes bound
// the copies, the sync mode and the layer of the copies.

#include <cstdint>
#include <string>

#include "foundation/ListBoxRTTIList.h"

namespace p2 {

// The only sync mode: one copy per beat.
inline constexpr int32_t kAliasSyncByTempo = 0;

class TMusicAliasSync : public TListBoxRTTIItem {
 public:
  P2_PUBLISHED(TMusicAliasSync, TListBoxRTTIItem)
  int32_t TrackIndex = 0;
  int32_t SyncStyle = kAliasSyncByTempo;
  std::string AliasSyncFile;   // full path of the template ".object" file
  int32_t AliasSyncLayer = 0;  // 0-based
};

}  // namespace p2
