/*
 * Publishes a caption row's offsets and height, holds values read from a document to bounds, and
 * lets a line fall back to the first row when its row index is out of range.
 */
#include "music/MusicLyricTelopConfigRow.h"

#include <stdexcept>
#include <string>

#include "music/MusicLyricTelopSections.h"

namespace p2 {

void TMusicLyricTelopConfigRow::DefineProperties(TClassBuilder& b) {
  b.Float("StartOffset", &TMusicLyricTelopConfigRow::StartOffset);
  b.Float("EndOffset", &TMusicLyricTelopConfigRow::EndOffset);
  b.Integer("RowHeight", &TMusicLyricTelopConfigRow::RowHeight);
  inherited::DefineProperties(b);
}

void TMusicLyricTelopConfigRow::Sanitize() {
  StartOffset = ClampLyricTelopSec(StartOffset);
  EndOffset = ClampLyricTelopSec(EndOffset);
  RowHeight = ClampLyricTelopInt(RowHeight, kLyricTelopMaxRow);
}

TMusicLyricTelopConfigRow* TMusicLyricTelopConfigRowList::GetRows(int index) const { return CheckedItems(index); }

TMusicLyricTelopConfigRow* TMusicLyricTelopConfigRowList::RowOrFirst(int index) const {
  if (Count() == 0) return nullptr;
  // An index of -1, or of Count() or more, falls back to row 0.
  return Items(index >= 0 && index < Count() ? index : 0);
}

}  // namespace p2
