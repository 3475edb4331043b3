#pragma once
// The song-mouth filter: the layer of the song, speed and the mouth part of each vowel.

#include "character/PSDLipSyncSong.h"
#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerFilterLipSyncSong : public TAliasManagerFilterItem {
 public:
  // Borrowed from the set-up; it must outlive the writing.
  const TPSDLipSyncSongItem* LipSyncSong = nullptr;
  // Throws std::logic_error without settings.
  void SaveToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
