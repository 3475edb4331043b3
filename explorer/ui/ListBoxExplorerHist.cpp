/*
 * Paints each history row: a striped background, the kind icon centred in a square as tall as the
 * row, then the name, elided at the right to fit.
 */
#include "explorer/ui/ListBoxExplorerHist.h"

#include <QPainter>

#include "foundation/ui/StripedRows.h"

namespace p2 {

TListBoxExplorerHist::TListBoxExplorerHist(QWidget* parent) : TListBoxEditColor(parent) { SetItemHeight(kRowHeight); }

void TListBoxExplorerHist::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  canvas.fillRect(rect, StripedRowBrush(index, selected));
  const TExplorerHistItem* hist = Hist(index);
  if (!hist) return;
  const int side = rect.height();
  const QRect square(rect.left(), rect.top(), side, side);
  // Style 1 uses image 0; style 0 or below, or an index the image list lacks, draws no icon, but
  // the text still leaves room for the square.
  const int image = hist->Style - 1;
  if (hist->Style >= 1 && FImages && FImages->ValidIndex(image)) {
    // A selected or current row gets a white square behind its icon.
    if (selected || currentRow() == index) canvas.fillRect(square, Qt::white);
    const QPixmap& icon = FImages->Image(image);
    canvas.drawPixmap(square.topLeft() + QPoint((side - icon.width()) / 2, (side - icon.height()) / 2), icon);
  }
  // The text starts 4 px past the square and stops 2 px short of the row's right edge.
  const QRect textRect = rect.adjusted(side + 4, 0, -2, 0);
  canvas.setPen(selected ? Qt::white : Qt::black);
  const QString text =
      canvas.fontMetrics().elidedText(QString::fromStdString(hist->Name), Qt::ElideRight, textRect.width());
  canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace p2
