#pragma once
// An expression filter: one per element of the character, each starting at
// element 0, part 0 without movement.

#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerFilterFace : public TAliasManagerFilterItem {
 public:
  void SaveToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
