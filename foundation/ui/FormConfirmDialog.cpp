/*
 * Shows a small fixed-size modal question box: a centred caption strip above two buttons side by
 * side, opened near the mouse cursor. The constructor builds the widgets and wires the OK button
 * to mrOk, and the Cancel button and rejection to mrCancel. resizeEvent lays the buttons out again
 * so they always split the client width. Execute runs Prepare (text, focus, placement) and then
 * exec, and reports any result other than mrOk as mrCancel.
 */
#include "foundation/ui/FormConfirmDialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "foundation/ui/ConfirmPlacement.h"

namespace p2 {

namespace {
constexpr int kClientWidth = 199;
constexpr int kClientHeight = 56;
constexpr int kCaptionHeight = 35;
}  // namespace

TFormConfirmDialog::TFormConfirmDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("確認"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(12);
  setFont(font);
  FCaption = new QLabel(this);
  FCaption->setAlignment(Qt::AlignCenter);
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  // OK is the default button, so Return answers OK. Cancel is not auto-default, so giving it focus
  // does not move the default away from OK.
  FOk->setDefault(true);
  FOk->setAutoDefault(true);
  FCancel->setAutoDefault(false);
  connect(FOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Escape rejects a dialog, and reject gives Cancel.
  connect(FCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Reject sets its own result first; this overrides it with mrCancel, so code that reads result()
  // sees mrCancel.
  connect(this, &QDialog::rejected, this, [this] { setResult(mrCancel); });
  resize(kClientWidth, kClientHeight);
  LayoutButtons();
}

void TFormConfirmDialog::LayoutButtons() {
  // An odd width gives the extra pixel to Cancel. For example, 199 wide gives OK 99 and Cancel
  // 100.
  const int half = width() / 2;
  FCaption->setGeometry(0, 0, width(), kCaptionHeight);
  // Kept at least 1 so the buttons keep a non-empty size even when the dialog is no taller than
  // the caption. The default 56 height leaves 21.
  const int buttonHeight = std::max(1, height() - kCaptionHeight);
  FOk->setGeometry(0, kCaptionHeight, half, buttonHeight);
  FCancel->setGeometry(half, kCaptionHeight, width() - half, buttonHeight);
}

void TFormConfirmDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutButtons();
}

void TFormConfirmDialog::PlaceAtCursor() {
  const QPoint cursor = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(cursor);
  // Falls back to the primary screen when the cursor lies off every screen. With no screen at all,
  // the box stays where it is.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Before the first show the frame may still be the client size or smaller, so the client size is
  // the minimum used.
  const QSize frame = frameGeometry().size().expandedTo(size());
  // QRect right() and bottom() are inclusive, so 1 is added to pass the exclusive right and bottom
  // edges.
  const TScreenPoint place = PlaceConfirmDialog({cursor.x(), cursor.y()}, frame.width(), frame.height(),
                                                {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  move(place.X, place.Y);
}

void TFormConfirmDialog::Prepare(const std::string& caption) {
  FCaption->setText(QString::fromStdString(caption));
  FOk->setFocus();
  PlaceAtCursor();
}

int TFormConfirmDialog::Execute(const std::string& caption) {
  Prepare(caption);
  const int result = exec();
  return result == mrOk ? mrOk : mrCancel;
}

}  // namespace p2
