#include "character/ui/CharaToolButtons.h"

#include <QAction>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

QToolBar* MakeCharaToolBar(QWidget* parent, bool withIcons) {
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  if (withIcons) {
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  return bar;
}

QAction* AddCharaToolButton(QToolBar* bar, const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap icon, std::function<void()> click) {
  QAction* action = bar->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  if (bar->toolButtonStyle() != Qt::ToolButtonTextOnly) action->setIcon(bar->style()->standardIcon(icon));
  action->setToolTip(hint ? QString::fromUtf8(hint) : QString());
  if (click) QObject::connect(action, &QAction::triggered, bar, [click] { RunGuarded(click); });
  return action;
}

}  // namespace p2
