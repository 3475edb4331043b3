#pragma once
// The expressions of one character.

#include <string>

#include "character/ListViewFaceParts.h"
#include "foundation/ThumbnailScale.h"

namespace p2 {

class TCharaFaceItem : public ThumbnailScaleItem {
 public:
  P2_PUBLISHED(TCharaFaceItem, ThumbnailScaleItem)
  TCharaFaceItem() { Name = "新しい表情"; }

  TListViewFaceParts Faces;
  // The choices as list text.
  std::string GetFaceStr() const { return Faces.SerializeToText(); }
  void SetFaceStr(const std::string& text) { Faces.DeserializeFromText(text); }
};

class TCharaFaceList : public TRTTIPersistentIniList<TCharaFaceItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TCharaFaceItem* GetFaces(int index) const;
};

}  // namespace p2
