/*
 * Sizes report cells from the view's column widths and row height. Paints one striped row by
 * filling it in the stripe colour, then drawing each column's model text shifted by the horizontal
 * scroll and clipped to its cell.
 */
#include "foundation/ui/ListViewDelegate.h"

#include <QPainter>

#include <algorithm>

#include "foundation/ui/ListViewEx.h"
#include "foundation/ui/StripedRows.h"

namespace p2 {

TListViewDelegate::TListViewDelegate(TListViewEx* view) : QStyledItemDelegate(view), FView(view) {}

QSize TListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (FView->ViewStyle() == TViewStyle::vsReport && index.isValid())
    return QSize(FView->ColumnWidth(index.column()), FView->RowHeight());
  return QStyledItemDelegate::sizeHint(option, index);
}

void TListViewDelegate::PaintStripedRow(QPainter& canvas, const QRect& rowRect, int row,
                                        const TItemDrawState& state) const {
  const TListViewModel& model = *FView->Model();
  const TRowColors colors = StripedRowColors(row, state.Selected, state.Hot);
  canvas.fillRect(rowRect, ToQColor(colors.Brush));
  canvas.setPen(ToQColor(colors.Font));
  const int scroll = FView->HorizontalScroll();
  const int columns = model.ColumnCount();
  // With no columns the loop still runs once and draws column 0 across the whole row width.
  for (int column = 0; column < std::max(1, columns); ++column) {
    const int left = FView->ColumnLeft(column) - scroll;
    const int width = columns > 0 ? model.ColumnWidth(column) : rowRect.width();
    // Each text stays inside its own cell and ends with an ellipsis there.
    const QRect cell(left, rowRect.top(), width, rowRect.height());
    // The text is inset 5 px on each side, so a column 8 px wide gives a text rectangle of width 0
    // and the text elides to nothing.
    const QRect textRect(left + 5, rowRect.top() + 2, std::max(width - 10, 0), rowRect.height() - 2);
    const Qt::Alignment align = model.ColumnAlignment(column);
    const QString text = canvas.fontMetrics().elidedText(QString::fromStdString(model.Items().CellText(column, row)),
                                                         Qt::ElideRight, textRect.width());
    canvas.save();
    canvas.setClipRect(cell);
    // Only the column's horizontal alignment is kept; the text always starts at the top.
    canvas.drawText(textRect, static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine),
                    text);
    canvas.restore();
  }
}

}  // namespace p2
