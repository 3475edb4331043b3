#pragma once
// An explorer sound as one editor object, and the alias file made when the
// entry is dragged.

#include <string>

#include "editor/AliasManager.h"
#include "explorer/ExplorerFileList.h"

namespace p2 {

// An explorer sound with its volume, speed and fades.
class TAliasManagerObjectSound : public TAliasManagerObjectItem {
 public:
  // Borrowed from the explorer; it must outlive the writing.
  const TExplorerFileSoundItem* Sound = nullptr;
  // Throws std::logic_error without a sound entry.
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

// Builds the alias file of a dragged explorer sound (its length from the
// file, fade key frames from its settings) with the global writer; returns
// the file name.
std::string MakeSoundAlias(const TExplorerFileSoundItem& sound);

}  // namespace p2
