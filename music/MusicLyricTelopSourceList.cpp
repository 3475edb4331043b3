/*
 * Keeps a caption line's pieces in the order they were added. Each piece lives in its own heap
 * allocation, so a pointer returned by Add stays valid even as the vector grows. It stops being
 * valid only after Clear or after the list itself is destroyed.
 */
#include "music/MusicLyricTelopSourceList.h"

#include <stdexcept>

#include "foundation/RTTIPersistent.h"

namespace p2 {

TMusicLyricTelopSourceItem* TMusicLyricTelopSourceList::Add(std::string display, std::string rubi, int startPos,
                                                            int length, bool hasRubi, bool isBracket) {
  auto item = std::make_unique<TMusicLyricTelopSourceItem>();
  item->Display = std::move(display);
  item->Rubi = std::move(rubi);
  item->StartPos = startPos;
  item->Length = length;
  item->HasRubi = hasRubi;
  item->IsBracket = isBracket;
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TMusicLyricTelopSourceItem* TMusicLyricTelopSourceList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return FItems[static_cast<size_t>(index)].get();
}

}  // namespace p2
