#pragma once
// Row settings of editable list views: how one row's cell is edited and drawn
// (caption, editor id, value text, hint, bound property, choices).

#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/ListViewLayout.h"

namespace p2 {

// Choices of the drop-down editors, each with an attached integer.
class TRowStrings {
 public:
  int Count() const { return static_cast<int>(FTexts.size()); }
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
  const std::string& operator[](int index) const { return FTexts[static_cast<size_t>(index)]; }
  int Object(int index) const { return FObjects[static_cast<size_t>(index)]; }
  const std::vector<std::string>& Texts() const { return FTexts; }

  int Add(std::string text, int object = 0);
  void Clear();
  void Assign(const std::vector<std::string>& texts);
  // First entry equal to `text` ignoring ASCII case; -1 when none.
  int IndexOf(const std::string& text) const;
  // First entry whose attached integer is `object`; -1 when none.
  int IndexOfObject(int object) const;

 private:
  std::vector<std::string> FTexts;
  std::vector<int> FObjects;
};

class TListViewRowItem {
 public:
  std::string Caption;
  int EditType = 2;  // the visible text editor
  std::string Value;
  std::string Hint;
  std::string PName;
  TColor ColorBack = clBtnFace;
  TColor ColorFont = clBlack;
  void* Data = nullptr;

  TRowStrings& Strings() { return FStrings; }
  const TRowStrings& Strings() const { return FStrings; }
  void AddCaption(const std::string& caption, const std::string& hint, TColor color, int editType);

 private:
  TRowStrings FStrings;
};

class TListViewRowList {
 public:
  int Count() const { return static_cast<int>(FRows.size()); }
  TListViewRowItem* AddNew();
  // Throws std::out_of_range for an index outside the list.
  TListViewRowItem* GetRows(int index) const;
  // Index of the first row bound to exactly `pname` (case matters); -1 when none.
  int IndexOfPName(const std::string& pname) const;
  // The row bound to `pname`, appended when missing.
  TListViewRowItem* GetPName(const std::string& pname);
  void Clear() { FRows.clear(); }

 private:
  std::vector<std::unique_ptr<TListViewRowItem>> FRows;
};

// Indexes of the row settings shown, in display order.
class TListViewRowListEx {
 public:
  int Count() const { return static_cast<int>(FRows.size()); }
  void Add(int row) { FRows.push_back(row); }
  int GetRows(int index) const;  // -1 outside
  int IndexOf(int row) const;
  void Clear() { FRows.clear(); }

 private:
  std::vector<int> FRows;
};

}  // namespace p2
