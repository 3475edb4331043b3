#pragma once
// The PSD view filter: the picture file, its mirror mode and the costume.

#include "character/CharaPSDList.h"
#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerFilterPsd : public TAliasManagerFilterItem {
 public:
  // Borrowed from the set-up; it must outlive the writing.
  const TCharaPSDItem* PSDConfig = nullptr;
  // Throws std::logic_error without settings.
  void SaveToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
