#pragma once
// An expression sent alone: an object with the expression script and the
// element/part choices as list text.

#include <string>

#include "character/ListViewFaceParts.h"
#include "editor/AliasManager.h"

namespace p2 {

class TAliasManagerScriptFace : public TAliasManagerObjectItem {
 public:
  P2_PUBLISHED(TAliasManagerScriptFace, TAliasManagerObjectItem)
  TListViewFaceParts Faces;
  std::string GetFaceStr() const { return Faces.SerializeToText(); }
  void SetFaceStr(const std::string& text) { Faces.DeserializeFromText(text); }
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

}  // namespace p2
