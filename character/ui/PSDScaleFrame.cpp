/*
 * Draws the square crop of the PSD image's rendered bitmap that a ThumbnailScaleItem describes,
 * scaled over its whole rectangle. Mouse and wheel input change the item's ThumbnailX, ThumbnailY
 * and ThumbnailScale through TThumbnailCrop, and a click calls OnChangeOk. It starts hidden:
 * ShowScale prepares the crop, then shows, raises and focuses it. With either pointer null it
 * paints only white and ignores input.
 */
#include "character/ui/PSDScaleFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "character/PSDImageAviUtl2.h"
#include "character/ui/ThumbnailCrop.h"
#include "foundation/ui/BitmapQt.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFramePsdFileImageScale::TFramePsdFileImageScale(QWidget* parent) : QWidget(parent) {
  resize(128, 128);
  setCursor(Qt::SizeAllCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

// The width of the current rendering, 0 without an image.
int TFramePsdFileImageScale::PictureWidth() const { return FPSDImage == nullptr ? 0 : FPSDImage->Bitmap().Width(); }

int TFramePsdFileImageScale::PictureHeight() const { return FPSDImage == nullptr ? 0 : FPSDImage->Bitmap().Height(); }

void TFramePsdFileImageScale::ShowScale() {
  // The item is prepared against the current picture size before painting; without an item only
  // the white background appears.
  if (FPSDScale != nullptr) TThumbnailCrop::StartScale(*FPSDScale, PictureWidth(), PictureHeight());
  update();
  show();
  raise();
  // The focus is taken so that focusOutEvent can hide the editor; the StrongFocus policy from the
  // constructor allows it.
  setFocus(Qt::OtherFocusReason);
}

void TFramePsdFileImageScale::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // A scale of 0 or less has no square to draw.
  if (FPSDImage == nullptr || FPSDScale == nullptr || FPSDScale->ThumbnailScale <= 0) return;
  const Bitmap& picture = FPSDImage->Bitmap();
  if (picture.Empty()) return;
  // The crop square starts at (-ThumbnailX, -ThumbnailY) in the picture.
  const double side = FPSDScale->ThumbnailScale;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // With ThumbnailX -20, ThumbnailY -10 and scale 100, picture pixels 20 to 120 across and 10 to
  // 110 down fill the widget.
  painter.drawImage(QRectF(rect()), WrapBitmap(picture),
                    QRectF(-double(FPSDScale->ThumbnailX), -double(FPSDScale->ThumbnailY), side, side));
}

void TFramePsdFileImageScale::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    FMouseDown = true;
    // FMouseDn follows each drag step, while FClickDn stays at the press for the click test on
    // release.
    FMouseDnX = FClickDnX = pos.x();
    FMouseDnY = FClickDnY = pos.y();
  } else if (event->button() == Qt::RightButton && FPSDScale != nullptr) {
    TThumbnailCrop::Reset(*FPSDScale, PictureWidth());
    update();
  }
  event->accept();
}

void TFramePsdFileImageScale::mouseMoveEvent(QMouseEvent* event) {
  if (!FMouseDown || FPSDScale == nullptr) return;
  const QPoint pos = event->position().toPoint();
  // Each move hands over only the step since the last event, and the last point is then moved on,
  // so no step is counted twice.
  TThumbnailCrop::Drag(*FPSDScale, pos.x() - FMouseDnX, pos.y() - FMouseDnY);
  FMouseDnX = pos.x();
  FMouseDnY = pos.y();
  update();
}

void TFramePsdFileImageScale::mouseReleaseEvent(QMouseEvent* event) {
  FMouseDown = false;
  const QPoint pos = event->position().toPoint();
  event->accept();
  // OnChangeOk runs only when it is set and the release lies close to the press.
  if (TThumbnailCrop::IsClick(FClickDnX, FClickDnY, pos.x(), pos.y()) && OnChangeOk)
    RunGuarded([this] { OnChangeOk(this); });
}

void TFramePsdFileImageScale::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (FPSDScale == nullptr) return;
  const QPoint pos = event->position().toPoint();
  // Upward wheel motion zooms in about the cursor; zero or downward zooms out, which also needs
  // the picture width.
  if (event->angleDelta().y() > 0)
    TThumbnailCrop::ZoomIn(*FPSDScale, pos.x(), pos.y());
  else
    TThumbnailCrop::ZoomOut(*FPSDScale, pos.x(), pos.y(), PictureWidth());
  update();
}

void TFramePsdFileImageScale::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A popup or another window taking the focus for a moment keeps it open.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) hide();
}

}  // namespace p2
