/*
 * Passes a key to the owner's bindings, counting a caught exception as a handled key.
 */
#include "dialogue/ui/SerifKeyDispatch.h"

#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

bool DispatchOwnerKeys(TShortcutAction* shortcuts, QKeyEvent& event) {
  if (!shortcuts) return false;
  bool handled = false;
  return !RunGuarded([&] { handled = DispatchShortcut(*shortcuts, event); }) || handled;
}

}  // namespace p2
