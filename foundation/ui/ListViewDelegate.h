#pragma once
// How a list view's rows look: the size of a report cell, and the striped
// row with each column's text clipped to its cell.

#include <QStyledItemDelegate>

namespace p2 {

class TListViewEx;

struct TItemDrawState {
  bool Selected = false;
  bool Focused = false;
  bool Hot = false;
};

class TListViewDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TListViewDelegate(TListViewEx* view);

  // In the report a cell is as wide as its column and one row high.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The whole row at `rowRect`, the columns shifted by the horizontal scroll.
  void PaintStripedRow(QPainter& canvas, const QRect& rowRect, int row, const TItemDrawState& state) const;

 private:
  const TListViewEx* FView;
};

}  // namespace p2
