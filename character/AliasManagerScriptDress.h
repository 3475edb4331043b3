#pragma once
// A costume sent alone: an object with the costume script and its layer-visibility string.

#include <string>

#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerScriptDress : public TAliasManagerObjectItem {
 public:
  P2_PUBLISHED(TAliasManagerScriptDress, TAliasManagerObjectItem)
  std::string DressStr;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
