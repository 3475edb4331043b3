#include "foundation/ui/ShortcutKeys.h"

#include <QKeyEvent>

namespace p2 {

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift = ssNone;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// The event's own modifiers only: the global button state can report a
// button as held long after its release reached another window.
TShiftState ShiftStateOf(const QKeyEvent& event) { return ShiftStateOf(event.modifiers(), Qt::NoButton); }

bool DispatchShortcut(TShortcutAction& shortcuts, QKeyEvent& event) {
  int key = event.key();
  if (shortcuts.KeyDown(key, ShiftStateOf(event))) {
    event.accept();
    return true;
  }
  const QString text = event.text();
  if (text.isEmpty()) return false;
  const auto ucs4 = text.toUcs4();
  char32_t ch = ucs4.isEmpty() ? 0 : static_cast<char32_t>(ucs4.front());
  if (ch == 0 || !shortcuts.ProcessKeyPress(ch)) return false;
  event.accept();
  return true;
}

}  // namespace p2
