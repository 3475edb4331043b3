/*
 * Keeps list rows as a vector of items and maps a (column, row) cell onto either the caption or a
 * sub-item. Sub-items are padded on demand, and the object list is kept the same length as
 * SubItems. Row moves swap the contents of two rows rather than the items themselves.
 */
#include "foundation/ui/ListItems.h"

#include <algorithm>
#include <utility>

namespace p2 {

void TListItem::PadSubItems(size_t count) {
  // Padding only grows the list: a row already longer than count keeps its sub-items, and the
  // object list then follows SubItems' length.
  if (SubItems.size() < count) SubItems.resize(count);
  SubItemObjects.resize(SubItems.size(), nullptr);
}

void TListItem::SwapContents(TListItem& other) {
  std::swap(Caption, other.Caption);
  std::swap(ImageIndex, other.ImageIndex);
  std::swap(Data, other.Data);
  std::swap(SubItems, other.SubItems);
  std::swap(SubItemObjects, other.SubItemObjects);
}

TListItem& TListItems::Add() { return FItems.emplace_back(); }

void TListItems::Delete(int index) {
  if (ValidIndex(index)) FItems.erase(FItems.begin() + index);
}

std::string TListItems::Cell(int columnCount, int column, int row) {
  if (column < 0 || column >= columnCount || !ValidIndex(row)) return {};
  TListItem& item = (*this)[row];
  if (column == 0) return item.Caption;
  item.PadSubItems(static_cast<size_t>(column));
  return item.SubItems[static_cast<size_t>(column - 1)];
}

bool TListItems::SetCell(int columnCount, int column, int row, const std::string& text) {
  if (column < 0 || column >= columnCount || !ValidIndex(row)) return false;
  TListItem& item = (*this)[row];
  if (column == 0) {
    item.Caption = text;
  } else {
    item.PadSubItems(static_cast<size_t>(column));
    item.SubItems[static_cast<size_t>(column - 1)] = text;
  }
  return true;
}

std::string TListItems::CellText(int column, int row) const {
  if (column < 0 || !ValidIndex(row)) return {};
  const TListItem& item = (*this)[row];
  if (column == 0) return item.Caption;
  const auto sub = static_cast<size_t>(column - 1);
  // A read past the last sub-item gives an empty string and does not pad the row.
  return sub < item.SubItems.size() ? item.SubItems[sub] : std::string();
}

int TListItems::Insert(int index) {
  Add();
  int at = Count() - 1;
  index = std::clamp(index, 0, at);
  // Bubbles the empty new row down one step at a time. For example, with 3 rows, Insert(1) adds
  // row 3, swaps 2/3 and then 1/2, and returns 1; an index past the end leaves the new row last.
  for (; at > index; --at) Exchange(at - 1, at);
  return at;
}

bool TListItems::Exchange(int index1, int index2) {
  if (index1 > index2) std::swap(index1, index2);
  if (index1 == index2 || !ValidIndex(index1) || !ValidIndex(index2)) return false;
  (*this)[index1].SwapContents((*this)[index2]);
  return true;
}

}  // namespace p2
