#pragma once
// Preview windows as the placement sees them: whole windows, frame included,
// in the work area of their screen. The window manager frames a window only
// after it is shown, so until then room for a frame and a title bar is
// assumed.

#include "foundation/FormBounds.h"

class QWidget;

namespace p2 {

TRect OuterRectOf(const QWidget& window);
// Moves and sizes `window` so that, framed, it takes `outer`.
void SetOuterRect(QWidget& window, const TRect& outer);
// The work area of the screen `window` is on (the primary screen when it has
// none); false without any screen.
bool WorkAreaOf(const QWidget& window, TRect& area);
// The tool window the previews must stay clear of; empty when it is not shown.
TRect ToolRectOf(const QWidget& page);
// Moves a preview window that has no saved bounds clear of the tool window of
// `page`, which is kept above others and would hide it.
void PlacePreviewClearOfTool(QWidget& preview, const QWidget& page);

}  // namespace p2
