/*
 * Reads and sets the selection of one row of an item view through its selection model, so a row
 * can be used like a list widget item.
 */
#include "dialogue/ui/SerifMsgCardRef.h"

#include <QAbstractItemView>

namespace p2 {

bool TSerifMsgCardRef::isSelected() const {
  // A row out of range gives an invalid index and reads as not selected.
  const QModelIndex index = FView->model()->index(FRow, 0);
  return index.isValid() && FView->selectionModel()->isSelected(index);
}

void TSerifMsgCardRef::setSelected(bool selected) const {
  const QModelIndex index = FView->model()->index(FRow, 0);
  if (!index.isValid() || FView->selectionMode() == QAbstractItemView::NoSelection) return;
  const bool single = FView->selectionMode() == QAbstractItemView::SingleSelection;
  // In single selection the card replaces the current selection; otherwise it is added to it.
  const auto select = single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select;
  FView->selectionModel()->select(index, selected ? select : QItemSelectionModel::Deselect);
}

}  // namespace p2
