#pragma once
// One card of a message list box by its row, as a list widget hands out its
// items: whether it is selected, and selecting it.

class QAbstractItemView;

namespace p2 {

class TSerifMsgCardRef {
 public:
  TSerifMsgCardRef(QAbstractItemView* view, int row) : FView(view), FRow(row) {}

  const TSerifMsgCardRef* operator->() const { return this; }
  int Row() const { return FRow; }
  bool isSelected() const;
  // Adds the card to the selection (the only card in single selection).
  void setSelected(bool selected) const;

 private:
  QAbstractItemView* FView;
  int FRow;
};

}  // namespace p2
