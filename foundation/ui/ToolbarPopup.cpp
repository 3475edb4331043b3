/*
 * Hosts a TToolbarCaptions in a form that appears at the mouse. Show starts a one-second timer.
 * Each tick re-arms while the watched widget has focus or the bar or a sub-menu is hovered;
 * otherwise it closes the sub-menus and hides the form. A sub-menu's OnMenuHide hides the form as
 * well.
 */
#include "foundation/ui/ToolbarPopup.h"

#include <QCursor>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {
constexpr int kDefaultBarHeight = 64;
}

TFormToolbarPopup::TFormToolbarPopup(QWidget* parent) : TFormNonActive(parent) {
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { TimerTick(); }); });
  FToolbar = new TToolbarCaptions(this);
  // Width 4 is what Relayout gives an empty bar.
  FToolbar->resize(4, kDefaultBarHeight);
  // Set before any button is added: each button takes the handler in force.
  FToolbar->OnMenuHide = [this](QObject*) { hide(); };
  resize(FToolbar->size());
}

TToolbarCaptionItem* TFormToolbarPopup::AddCaption(const std::string& caption, int imageIndex,
                                                   const std::string& hint) {
  TToolbarCaptionItem* button = FToolbar->AddCaption(caption, imageIndex, hint);
  // The form spans the buttons' total width, without the bar's extra 4 pixels.
  resize(FToolbar->GetRequiredWidth(), FToolbar->height());
  return button;
}

void TFormToolbarPopup::Popup() {
  const QPoint cursor = QCursor::pos();
  // The form goes 16 pixels right of and 8 below the cursor.
  move(cursor.x() + 16, cursor.y() + 8);
  resize(FToolbar->width() - 2, FToolbar->height());
  Show();
}

void TFormToolbarPopup::Show() {
  FToolbar->HideSubMenu();
  show();
  FToolbar->show();
  resize(FToolbar->width(), FToolbar->height());
  FTimer.start();
}

void TFormToolbarPopup::TimerTick() {
  FTimer.stop();
  // FWatch is a QPointer, so a deleted watched widget counts as not focused.
  if ((FWatch && FWatch->hasFocus()) || FToolbar->IsHover()) {
    FTimer.start();
    return;
  }
  FToolbar->HideSubMenu();
  hide();
}

}  // namespace p2
