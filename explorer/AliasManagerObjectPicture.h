#pragma once
// An explorer picture as one editor object, and the alias file made when the
// entry is dragged.

#include <string>

#include "editor/AliasManager.h"
#include "explorer/ExplorerFileList.h"

namespace p2 {

// An explorer picture with its placement.
class TAliasManagerObjectPicture : public TAliasManagerObjectItem {
 public:
  // Borrowed from the explorer; it must outlive the writing.
  const TExplorerFilePicturelItem* Picture = nullptr;
  // Throws std::logic_error without a picture entry.
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

// Builds the alias file of a dragged explorer picture, shown for three
// seconds, with the global writer; returns the file name.
std::string CreatePictureAlias(const TExplorerFilePicturelItem& picture);

}  // namespace p2
