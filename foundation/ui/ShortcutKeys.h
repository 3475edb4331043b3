#pragma once
// Feeds Qt key events to a shortcut table.

#include "foundation/ui/ShortcutAction.h"

class QKeyEvent;

namespace p2 {

// The keyboard modifiers of the event and the mouse buttons held now.
TShiftState ShiftStateOf(const QKeyEvent& event);

// Key-down entries first, then the typed character; a handled event is
// accepted. Returns true when an entry ran.
bool DispatchShortcut(TShortcutAction& shortcuts, QKeyEvent& event);

}  // namespace p2
