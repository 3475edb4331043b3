#include "explorer/ui/ExplorerToolBar.h"

#include <QLayout>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace p2 {
namespace {
constexpr int kButtonWidth = 39;
constexpr int kButtonHeight = 54;
constexpr int kIconSide = 32;
}  // namespace

QToolBar* NewExplorerToolBar(QWidget* parent) {
  auto* bar = new QToolBar(parent);
  bar->setIconSize(QSize(kIconSide, kIconSide));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setMovable(false);
  bar->setFloatable(false);
  // The buttons fill the bar: the history list below keeps its rows.
  bar->setContentsMargins(0, 0, 0, 0);
  bar->layout()->setContentsMargins(0, 0, 0, 0);
  bar->layout()->setSpacing(0);
  return bar;
}

QToolButton* AddExplorerButton(QToolBar* bar, const char* caption, const char* hint, const QPixmap& icon) {
  auto* button = new QToolButton(bar);
  button->setText(QString::fromUtf8(caption));
  button->setToolTip(QString::fromUtf8(hint[0] ? hint : caption));
  button->setIcon(QIcon(icon));
  button->setIconSize(QSize(kIconSide, kIconSide));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  // Captions wider than the button in this font widen it rather than being cut.
  const int textWidth = button->fontMetrics().horizontalAdvance(button->text()) + 8;
  button->setFixedSize(std::max(kButtonWidth, textWidth),
                       std::max(kButtonHeight, kIconSide + button->fontMetrics().height() + 8));
  bar->addWidget(button);
  return button;
}

}  // namespace p2
