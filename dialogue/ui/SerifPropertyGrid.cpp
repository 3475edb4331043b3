/*
 * Builds the dialogue property grids from row tables, and fills a row with layer choices.
 */
#include "dialogue/ui/SerifPropertyGrid.h"

#include "foundation/ui/ListViewEditPluginLib.h"

namespace p2 {

TListViewRTTI* MakeSerifGrid(QWidget* parent, const std::vector<TSerifGridRow>& rows) {
  // Cell editors are registered before the rows name their editor ids.
  RegisterCellEditors(ListViewEditPlugins(), true);
  auto* grid = new TListViewRTTI(parent);
  for (const TSerifGridRow& row : rows)
    grid->GetRTTINames(row.Name)->AddCaption(row.Caption, row.Hint, row.Color, row.Editor);
  grid->SetFixedWidth(100);
  grid->SetItemHeight(24);
  return grid;
}

void AddLayerChoices(TListViewRowItem& row, int first) {
  row.Strings().Clear();
  // Example: first 5 gives "レイヤー 1" standing for 5, up to "レイヤー 100" for 104.
  for (int i = 0; i < 100; ++i) row.Strings().Add("レイヤー " + std::to_string(i + 1), first + i);
}

std::string GridRowName(TListViewRTTI& grid, int index) {
  const int row = grid.VisibleIndexes().GetRows(index);
  // A visible index without a row setting gives an empty name.
  return row >= 0 && row < grid.RowSettings().Count() ? grid.RowSettings().GetRows(row)->PName : std::string();
}

}  // namespace p2
