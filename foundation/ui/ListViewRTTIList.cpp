/*
 * Implements the row-setting containers. TRowStrings keeps texts and attached integers in two
 * parallel vectors of equal length; TListViewRowList owns its TListViewRowItem objects through
 * unique_ptr, so a returned pointer stays valid as the list grows, until Clear; TListViewRowListEx
 * holds plain integer indexes.
 */
#include "foundation/ui/ListViewRTTIList.h"

#include <stdexcept>

#include "foundation/RTTIPersistent.h"
#include "foundation/StringUtils.h"

namespace p2 {

int TRowStrings::Add(std::string text, int object) {
  // Both vectors grow together, so an index valid for a text is valid for its integer; the new
  // entry's index is returned.
  FTexts.push_back(std::move(text));
  FObjects.push_back(object);
  return Count() - 1;
}

void TRowStrings::Clear() {
  FTexts.clear();
  FObjects.clear();
}

void TRowStrings::Assign(const std::vector<std::string>& texts) {
  Clear();
  // Every assigned text gets the attached integer 0.
  for (const std::string& t : texts) Add(t);
}

int TRowStrings::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FTexts[static_cast<size_t>(i)], text)) return i;
  return -1;
}

int TRowStrings::IndexOfObject(int object) const {
  for (int i = 0; i < Count(); ++i)
    if (FObjects[static_cast<size_t>(i)] == object) return i;
  return -1;
}

void TListViewRowItem::AddCaption(const std::string& caption, const std::string& hint, TColor color, int editType) {
  Caption = caption;
  Hint = hint;
  ColorBack = color;
  EditType = editType;
}

TListViewRowItem* TListViewRowList::AddNew() { return FRows.emplace_back(std::make_unique<TListViewRowItem>()).get(); }

TListViewRowItem* TListViewRowList::GetRows(int index) const {
  // Out-of-range indexes are rejected before the vector is touched.
  CheckListIndex(index, Count());
  return FRows[static_cast<size_t>(index)].get();
}

int TListViewRowList::IndexOfPName(const std::string& pname) const {
  for (int i = 0; i < Count(); ++i)
    if (FRows[static_cast<size_t>(i)]->PName == pname) return i;
  return -1;
}

TListViewRowItem* TListViewRowList::GetPName(const std::string& pname) {
  const int index = IndexOfPName(pname);
  if (index >= 0) return FRows[static_cast<size_t>(index)].get();
  // A missing name gets a fresh row with default settings and only PName set, so repeated calls
  // with one name return the same row.
  TListViewRowItem* row = AddNew();
  row->PName = pname;
  return row;
}

int TListViewRowListEx::GetRows(int index) const {
  // Unlike TListViewRowList::GetRows this never throws; outside the range it returns -1.
  return index >= 0 && index < Count() ? FRows[static_cast<size_t>(index)] : -1;
}

int TListViewRowListEx::IndexOf(int row) const {
  for (int i = 0; i < Count(); ++i)
    if (FRows[static_cast<size_t>(i)] == row) return i;
  return -1;
}

}  // namespace p2
