#pragma once
// Property grids of the dialogue pages: rows declared from a table, the
// layer choices, a fixed caption width of 100 and rows 24 pixels high.

#include <vector>

#include "foundation/ui/ListViewRTTI.h"

namespace p2 {

struct TSerifGridRow {
  const char* Name;
  const char* Caption;
  const char* Hint;
  TColor Color;  // 0x00BBGGRR
  int Editor;    // cell editor id
};

TListViewRTTI* MakeSerifGrid(QWidget* parent, const std::vector<TSerifGridRow>& rows);
// "レイヤー 1" to "レイヤー 100" standing for first .. first + 99.
void AddLayerChoices(TListViewRowItem& row, int first);
// The property bound to the visible row `index` of the grid ("" when none).
std::string GridRowName(TListViewRTTI& grid, int index);

}  // namespace p2
