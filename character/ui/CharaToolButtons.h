#pragma once
// The tool bars of the character tool's pages: buttons with a caption under
// a 32 x 32 icon (or captions only), named after their design names.

#include <QStyle>
#include <QToolBar>

#include <functional>

class QAction;

namespace p2 {

QToolBar* MakeCharaToolBar(QWidget* parent, bool withIcons);
// Adds a button; `hint` may be null. The action's object name is `name`.
QAction* AddCharaToolButton(QToolBar* bar, const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap icon, std::function<void()> click);

}  // namespace p2
