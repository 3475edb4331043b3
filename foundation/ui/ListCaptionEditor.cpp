/*
 * Routes the caption editor's key and focus events to one finish callback. Return, Enter and
 * Escape are consumed and finish the edit, Escape without accepting. A focus loss accepts and is
 * still passed on to QLineEdit.
 */
#include "foundation/ui/ListCaptionEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

bool TListCaptionEditor::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      Finish(key != Qt::Key_Escape);
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) Finish(true);
  }
  return QLineEdit::event(event);
}

void TListCaptionEditor::Finish(bool accept) {
  if (OnFinish) RunGuarded([&] { OnFinish(accept); });
}

}  // namespace p2
