#pragma once
// Lets a list box paint its own rows at a fixed height.

#include <QStyledItemDelegate>

#include <functional>

class QPalette;

namespace p2 {

class TListBoxRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // (canvas, row rectangle, row index, selected or focused)
  using TPaintRow = std::function<void(QPainter& canvas, const QRect& rect, int index, bool selected)>;

  TListBoxRowDelegate(QObject* parent, TPaintRow paintRow)
      : QStyledItemDelegate(parent), FPaintRow(std::move(paintRow)) {}

  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int height) { FItemHeight = height; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TPaintRow FPaintRow;
  int FItemHeight = 24;
};

// A row in the widget palette's colours, its text centred vertically.
void PaintPlainRow(QPainter& canvas, const QRect& rect, bool selected, const QPalette& palette, const QString& text);

}  // namespace p2
