#pragma once
// The eye-blink filter: interval, speed and the eye part of each opening level.

#include "character/PSDEyeSyncBlink.h"
#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerFilterEyeSyncBlink : public TAliasManagerFilterItem {
 public:
  // Borrowed from the set-up; it must outlive the writing.
  const TPSDEyeSyncBlinkItem* EyeSyncBlink = nullptr;
  // Throws std::logic_error without settings.
  void SaveToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
