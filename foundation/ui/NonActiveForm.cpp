/*
 * Creates a frameless, always-on-top tool window that takes no focus and shows without activating,
 * in a 12-pixel font.
 */
#include "foundation/ui/NonActiveForm.h"

namespace p2 {

TFormNonActive::TFormNonActive(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  QFont face(QStringLiteral("Segoe UI"));
  face.setPixelSize(12);
  setFont(face);
}

}  // namespace p2
