/*
 * While the owning list view has owner drawing on, it paints each report row over a rectangle
 * spanning every column; otherwise the tree view draws the row itself.
 */
#include "foundation/ui/ListViewParts.h"

#include <QPainter>

#include <algorithm>

namespace p2 {

void TListReportView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!FOwner->OwnerDraw()) {
    QTreeView::drawRow(painter, option, index);
    return;
  }
  const int offset = horizontalOffset();
  // Columns totalling 300 in a 400-wide viewport with no offset give a width of 400, so the row
  // background fills the viewport.
  const int width = std::max(FOwner->ColumnRight(FOwner->ColumnCount() - 1), viewport()->width() + offset);
  const QRect rowRect(-offset, option.rect.top(), width, option.rect.height());
  RunGuarded([&] {
    // Saving and restoring the painter keeps pen and brush changes made by PaintRow from reaching
    // the next row.
    painter->save();
    FOwner->PaintRow(*painter, rowRect, index.row());
    painter->restore();
  });
}

}  // namespace p2
