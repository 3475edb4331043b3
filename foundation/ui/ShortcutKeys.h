#pragma once
// Feeds Qt key events to a shortcut table.

#include <Qt>

#include "foundation/ui/ShortcutAction.h"

class QKeyEvent;

namespace p2 {

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The keyboard modifiers the key event carries (no mouse buttons).
TShiftState ShiftStateOf(const QKeyEvent& event);

// Key-down entries first, then the typed character; a handled event is
// accepted. Returns true when an entry ran.
bool DispatchShortcut(TShortcutAction& shortcuts, QKeyEvent& event);

}  // namespace p2
