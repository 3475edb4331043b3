#pragma once
// The tool bars of the character tool's pages: buttons with a caption under
// a 32 x 32 icon (or captions only), named after their design names.

#include <QStyle>
#include <QToolBar>

#include "character/ui/CharaToolBar.h"

#include <functional>
#include <string>

class QAction;

namespace p2 {

class TDragShellFile;

// A drag source on the control that offers the one file `file` makes (none
// when it gives an empty name).
TDragShellFile* AttachFileDrag(QWidget* owner, QWidget* control, std::function<std::string()> file);

// A bar of captions only (the page switches).
QToolBar* MakeCharaPageBar(QWidget* parent);
// A bar of buttons with a caption under a 32 x 32 icon, wrapping as needed.
TCharaToolBar* MakeCharaToolBar(QWidget* parent);
// Adds a button; `hint` may be null. The action's object name is `name`.
QAction* AddCharaToolButton(TCharaToolBar* bar, const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap icon, std::function<void()> click);
QAction* AddCharaToolButton(TCharaToolBar* bar, const char* name, const char* caption, const char* hint,
                            const QIcon& icon, std::function<void()> click);
// The pair of zoom icons: a magnifier with a plus or a minus, both 32 x 32.
QIcon CharaZoomIcon(bool zoomIn);

}  // namespace p2
