#pragma once
// Captioned settings items, the items of the tools' editable lists.

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TListBoxRTTIItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TListBoxRTTIItem, TRTTIPersistentIni)
  std::string Caption;
  std::string Hint;
  // Removes what belongs to the item when it is deleted from its list.
  virtual void DeleteItem() {}
};

template <class T>
class TListBoxRTTIList : public TRTTIPersistentIniList<T> {};

}  // namespace p2
