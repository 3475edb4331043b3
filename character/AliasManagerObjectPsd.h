#pragma once
// A character as one editor object: the PSD played as a video file, its
// placement, then the filters its set-up asks for and the PSD view filter.

#include <memory>
#include <vector>

#include "character/CharaPSDList.h"
#include "character/PSDImageElementList.h"
#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerObjectPsd : public TAliasManagerObjectItem {
 public:
  // Borrowed from the character tool; they must outlive the writing.
  const TCharaPSDItem* PSDConfig = nullptr;
  // One expression filter per element; without a list the object gets none.
  const TPSDElementList* Elements = nullptr;

  // Throws std::logic_error without a set-up.
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
  // The set-up's filters follow any added ones. They are made anew on each
  // write, so writing twice gives the same text.
  void SaveToAlias(TAliasStringList& strings) const override;

 private:
  std::vector<std::unique_ptr<TAliasManagerFilterItem>> SetupFilters() const;
};

}  // namespace p2
