#pragma once
// The talk-mouth filter: the layer whose voice opens the mouth, speed and the mouth part of each opening level.

#include "character/PSDLipSyncTalk.h"
#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerFilterLipSyncTalk : public TAliasManagerFilterItem {
 public:
  // Borrowed from the set-up; it must outlive the writing.
  const TPSDLipSyncTalkItem* LipSyncTalk = nullptr;
  // Throws std::logic_error without settings.
  void SaveToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
