#pragma once
// Rows of a list view as plain data: a caption, an image, a data pointer and
// the texts of the further columns. Cell access and row moves work here so
// they can be tested without a window.

#include <string>
#include <vector>

namespace p2 {

struct TListItem {
  std::string Caption;
  int ImageIndex = -1;
  void* Data = nullptr;
  std::vector<std::string> SubItems;
  std::vector<void*> SubItemObjects;  // kept parallel to SubItems

  void PadSubItems(size_t count);
  void SwapContents(TListItem& other);
};

class TListItems {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
  TListItem& operator[](int index) { return FItems[static_cast<size_t>(index)]; }
  const TListItem& operator[](int index) const { return FItems[static_cast<size_t>(index)]; }

  TListItem& Add();
  void Delete(int index);
  void Clear() { FItems.clear(); }

  // Cell text: column 0 is the caption, column c the sub-item c - 1. Reading
  // or writing column c pads the row with empty sub-items up to c. Outside
  // the columns or rows a read gives "" and a write does nothing.
  std::string Cell(int columnCount, int column, int row);
  bool SetCell(int columnCount, int column, int row, const std::string& text);
  // Read without padding (for drawing).
  std::string CellText(int column, int row) const;

  // Appends a row and moves it up to `index` by swapping contents with its
  // predecessor step by step; returns the index of the new (empty) row.
  int Insert(int index);
  // Swaps the contents of two rows; false when nothing changed.
  bool Exchange(int index1, int index2);

 private:
  std::vector<TListItem> FItems;
};

}  // namespace p2
