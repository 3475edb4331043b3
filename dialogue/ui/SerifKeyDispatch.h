#pragma once
// The dialogue controls try their owner's key bindings before their own keys.

class QKeyEvent;

namespace p2 {

class TShortcutAction;

// True when a binding took the key (an exception inside it is reported and
// counts as taken); false without bindings or when none matched.
bool DispatchOwnerKeys(TShortcutAction* shortcuts, QKeyEvent& event);

}  // namespace p2
