#pragma once
// The explorer's tool bars: buttons 39 wide and 54 high with a 32 x 32 icon
// above the caption.

#include <QPixmap>

class QToolBar;
class QToolButton;
class QWidget;

namespace p2 {

QToolBar* NewExplorerToolBar(QWidget* parent);
QToolButton* AddExplorerButton(QToolBar* bar, const char* caption, const char* hint, const QPixmap& icon);

}  // namespace p2
