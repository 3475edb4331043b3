#pragma once
// A song sent to the editor: an object with the song-input script.

#include <string>

#include "editor/AliasManager.h"
#include "music/MusicLipSync.h"

namespace p2 {

// Hands a song data file (and the lip-sync entry's track) to the script module.
class TAliasManagerScriptSong : public TAliasManagerObjectItem {
 public:
  std::string FileName;
  // Borrowed from the music tool; without it no track is named.
  const TMusicLipSyncItem* LipSync = nullptr;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
