/*
 * Lays out tool bar buttons left to right and wraps them onto new rows when the width runs out,
 * keeping marked buttons on the row of the button before them. TCharaToolBar turns each added
 * action into a button or separator line and inserts it into TFlowLayout at the action's index.
 * The layout groups shown items into units, measures each unit whole and places units row by row.
 * Because it reports height for width, the bar grows taller as its parent narrows it.
 */
#include "character/ui/CharaToolBar.h"

#include <QActionEvent>
#include <QFrame>
#include <QToolButton>

#include <algorithm>

namespace p2 {

namespace {
constexpr int kMargin = 2;
constexpr int kSpacing = 1;
}  // namespace

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  setSpacing(kSpacing);
}

TFlowLayout::~TFlowLayout() {
  // The layout owns its items, but their widgets are not deleted here.
  for (QLayoutItem* item : FItems) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { FItems.push_back(item); }

void TFlowLayout::insertWidgetAt(int index, QWidget* widget) {
  // addChildWidget takes the widget in as addWidget would, and an index past the end appends.
  addChildWidget(widget);
  index = std::clamp(index, 0, count());
  FItems.insert(FItems.begin() + index, new QWidgetItem(widget));
  invalidate();
}

QLayoutItem* TFlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? FItems[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = FItems[static_cast<size_t>(index)];
  FItems.erase(FItems.begin() + index);
  // A taken widget loses its keep-with-previous mark.
  FKeptWithPrevious.erase(item->widget());
  return item;
}

void TFlowLayout::KeepWithPrevious(QWidget* widget) {
  FKeptWithPrevious.insert(widget);
  invalidate();
}

std::vector<std::vector<QLayoutItem*>> TFlowLayout::Units() const {
  std::vector<std::vector<QLayoutItem*>> units;
  for (QLayoutItem* item : FItems) {
    if (item->isEmpty()) continue;
    // A shown item starts a new unit unless it is marked, and the first shown item always starts
    // one: A, B (marked), C give {A, B} and {C}, and with A hidden, B starts its own unit.
    if (units.empty() || FKeptWithPrevious.count(item->widget()) == 0) units.emplace_back();
    units.back().push_back(item);
  }
  return units;
}

// As narrow as the widest button, or run of buttons kept together.
QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const std::vector<QLayoutItem*>& unit : Units()) {
    // Two 40-pixel buttons kept together need 40 + 1 + 40 = 81 pixels, or 85 with the margins.
    QSize unitSize(spacing() * static_cast<int>(unit.size() - 1), 0);
    for (const QLayoutItem* item : unit)
      unitSize = QSize(unitSize.width() + item->minimumSize().width(),
                       std::max(unitSize.height(), item->minimumSize().height()));
    size = size.expandedTo(unitSize);
  }
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// One row of everything.
QSize TFlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : FItems) {
    if (item->isEmpty()) continue;
    // Each shown item adds one gap, so three 40-pixel buttons hint 123 pixels, plus 4 for the
    // margins.
    width += item->sizeHint().width() + spacing();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins margins = contentsMargins();
  return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (const std::vector<QLayoutItem*>& unit : Units()) {
    int width = spacing() * static_cast<int>(unit.size() - 1);
    for (const QLayoutItem* item : unit) width += item->sizeHint().width();
    // A unit wraps only when it is not first on its row, and a unit wider than the area stays
    // alone and overflows. At width 100, x runs 2 to 97: 40-pixel units land at x 2 and 43, and a
    // third at 84 would end at 124, so it wraps to y 27.
    if (x > area.x() && x + width > area.right() + 1) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    for (QLayoutItem* item : unit) {
      const QSize size = item->sizeHint();
      if (place) item->setGeometry(QRect(QPoint(x, y), size));
      x += size.width() + spacing();
      rowHeight = std::max(rowHeight, size.height());
    }
  }
  // y already includes the top margin, so two 24-pixel rows give 27 + 24 + 2 = 53.
  return y + rowHeight - rect.y() + contentsMargins().bottom();
}

TCharaToolBar::TCharaToolBar(QWidget* parent) : QWidget(parent) {
  FLayout = new TFlowLayout(this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Height for width lets parent layouts ask TFlowLayout how tall the wrapped rows are at a given
  // width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QAction* TCharaToolBar::addSeparator() {
  // The separator is an action that actionEvent turns into a line.
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  return separator;
}

QWidget* TCharaToolBar::widgetForAction(QAction* action) const {
  for (const auto& [owner, widget] : FWidgets)
    if (owner == action) return widget;
  return nullptr;
}

void TCharaToolBar::KeepWithPrevious(QAction* action) {
  // This has an effect only once the action is on the bar, since its widget is made when the
  // action is added.
  if (QWidget* widget = widgetForAction(action)) FLayout->KeepWithPrevious(widget);
}

QWidget* TCharaToolBar::MakeWidget(QAction* action) {
  if (action->isSeparator()) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line is as tall as the icon plus one text line plus 8 pixels.
    line->setFixedSize(6, FIconSize.height() + fontMetrics().height() + 8);
    return line;
  }
  auto* button = new QToolButton(this);
  button->setAutoRaise(true);
  // FIconSize and FStyle are read only here, so setIconSize and setToolButtonStyle must come
  // before actions are added; later calls leave existing buttons as they are.
  button->setIconSize(FIconSize);
  button->setToolButtonStyle(FStyle);
  button->setDefaultAction(action);
  return button;
}

void TCharaToolBar::actionEvent(QActionEvent* event) {
  QAction* action = event->action();
  if (event->type() == QEvent::ActionAdded) {
    QWidget* widget = MakeWidget(action);
    const QList<QAction*> all = actions();
    // The action's index in actions() gives the widget's position, so an action inserted before
    // another gets its widget in front.
    FLayout->insertWidgetAt(static_cast<int>(all.indexOf(action)), widget);
    // A hidden action gives a hidden widget, whose item Units skips.
    widget->setVisible(action->isVisible());
    FWidgets.emplace_back(action, widget);
  } else if (event->type() == QEvent::ActionRemoved) {
    const auto found =
        std::find_if(FWidgets.begin(), FWidgets.end(), [action](const auto& entry) { return entry.first == action; });
    if (found != FWidgets.end()) {
      delete found->second;
      FWidgets.erase(found);
    }
  } else if (event->type() == QEvent::ActionChanged) {
    // Keeps the widget's visibility in step with the action's.
    if (QWidget* widget = widgetForAction(action)) widget->setVisible(action->isVisible());
  }
  QWidget::actionEvent(event);
}

}  // namespace p2
