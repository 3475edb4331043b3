#include "foundation/ui/ListBoxRowDelegate.h"

#include <QPainter>

namespace p2 {

void TListBoxRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = (option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus);
  FPaintRow(*painter, option.rect, index.row(), selected);
}

QSize TListBoxRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), FItemHeight};
}

}  // namespace p2
