/*
 * Hands row painting to a callback and reports a fixed row height. PaintPlainRow is the default
 * way a row is painted.
 */
#include "foundation/ui/ListBoxRowDelegate.h"

#include <QPainter>
#include <QPalette>

namespace p2 {

void TListBoxRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A focused row is painted as selected even when it is not selected.
  const bool selected = (option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus);
  FPaintRow(*painter, option.rect, index.row(), selected);
}

QSize TListBoxRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The width comes from the base delegate, and the height is always FItemHeight.
  return {QStyledItemDelegate::sizeHint(option, index).width(), FItemHeight};
}

void PaintPlainRow(QPainter& canvas, const QRect& rect, bool selected, const QPalette& palette, const QString& text) {
  // The painter state is saved and restored so the pen and brush do not leak into later rows.
  canvas.save();
  canvas.fillRect(rect, selected ? palette.highlight() : palette.base());
  canvas.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  // Text is inset 4 px from the left and kept on a single line.
  canvas.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  canvas.restore();
}

}  // namespace p2
