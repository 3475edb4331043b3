#pragma once
// A tool bar whose buttons wrap onto further rows when the bar is too narrow
// for them, so that every button stays in reach without an overflow menu.
// Buttons are made for the actions added to it (QWidget::addAction); a button
// kept with the one before it (a pair such as 拡大 and 縮小) wraps with it.

#include <QLayout>
#include <QSize>
#include <QWidget>

#include <set>
#include <vector>

class QAction;
class QActionEvent;

namespace p2 {

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  void insertWidgetAt(int index, QWidget* widget);
  int count() const override { return static_cast<int>(FItems.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;
  // The widget's item never starts a row: it wraps with the shown item before it.
  void KeepWithPrevious(QWidget* widget);

 private:
  // The shown items in runs that wrap as one.
  std::vector<std::vector<QLayoutItem*>> Units() const;
  // Places the items row by row inside `rect`; the height they take.
  int Arrange(const QRect& rect, bool place) const;

  std::vector<QLayoutItem*> FItems;
  std::set<const QWidget*> FKeptWithPrevious;
};

class TCharaToolBar : public QWidget {
  Q_OBJECT

 public:
  explicit TCharaToolBar(QWidget* parent = nullptr);

  QAction* addSeparator();
  QSize iconSize() const { return FIconSize; }
  void setIconSize(const QSize& size) { FIconSize = size; }
  Qt::ToolButtonStyle toolButtonStyle() const { return FStyle; }
  void setToolButtonStyle(Qt::ToolButtonStyle style) { FStyle = style; }
  // The button (or separator line) showing `action`; null when not on the bar.
  QWidget* widgetForAction(QAction* action) const;
  // The action's button stays on the row of the button before it.
  void KeepWithPrevious(QAction* action);

 protected:
  void actionEvent(QActionEvent* event) override;

 private:
  QWidget* MakeWidget(QAction* action);

  TFlowLayout* FLayout = nullptr;
  QSize FIconSize{32, 32};
  Qt::ToolButtonStyle FStyle = Qt::ToolButtonTextUnderIcon;
  std::vector<std::pair<QAction*, QWidget*>> FWidgets;
};

}  // namespace p2
