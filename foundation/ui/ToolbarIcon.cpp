/*
 * Draws the icon button from two cached pictures, one on each background. Render rebuilds both
 * whenever the image list, index, size or a colour changes, so paintEvent only copies a picture.
 * Hover follows enter and leave unless that is disabled, and then the owner sets it through
 * SetIsHover. OnClickEx fires on press and OnClick on release, each only when a valid image is
 * set.
 */
#include "foundation/ui/ToolbarIcon.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "foundation/ui/ImageList.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

// The palette is read on each call.
QColor ToolbarNormalColor() { return QApplication::palette().color(QPalette::Button); }

void SetToolbarBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  // Without auto-fill the Window colour would not be painted.
  widget->setAutoFillBackground(true);
}

TToolbarIconItem::TToolbarIconItem(QWidget* parent)
    : QWidget(parent), FNormalColor(ToolbarNormalColor()), FHoverColor(ColorFromBgr(clToolbarHover)) {}

void TToolbarIconItem::SetIcon(int imageIndex, int widthPx, int heightPx) {
  FImageIndex = imageIndex;
  FWidthPPX = widthPx;
  FHeightPPX = heightPx;
  // Render is also called directly, because a hidden widget gets its resize event only when it is
  // shown.
  resize(widthPx, heightPx);
  Render();
  update();
}

void TToolbarIconItem::AssignIcon(int imageIndex) {
  FImageIndex = imageIndex;
  Render();
  update();
}

void TToolbarIconItem::SetImages(TImageList* images) {
  FImages = images;
  Render();
}

void TToolbarIconItem::SetNormalColor(const QColor& color) {
  // An equal colour skips the re-render.
  if (color == FNormalColor) return;
  FNormalColor = color;
  Render();
}

void TToolbarIconItem::SetHoverColor(const QColor& color) {
  if (color == FHoverColor) return;
  FHoverColor = color;
  Render();
}

void TToolbarIconItem::SetIsHover(bool hover) {
  FIsHover = hover;
  update();
}

bool TToolbarIconItem::HasImage() const { return FImages && FImages->ValidIndex(FImageIndex); }

void TToolbarIconItem::Render() {
  // At zero size nothing is rendered, and the pictures stay as they were.
  if (width() < 1 || height() < 1) return;
  const auto renderOn = [this](const QColor& background) {
    QImage target(size(), QImage::Format_ARGB32);
    target.fill(background);
    if (!HasImage()) return target;
    // The image is drawn at the list's own size onto the background, so transparent parts take
    // that colour. It is then scaled smoothly to the widget, for example from 16x16 up to 40x40.
    QImage work(FImages->Size(), QImage::Format_ARGB32);
    work.fill(background);
    {
      QPainter painter(&work);
      painter.drawPixmap(0, 0, FImages->Image(FImageIndex));
    }
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target.rect(), work);
    return target;
  };
  FBmpNormal = renderOn(FNormalColor);
  FBmpHover = renderOn(FHoverColor);
}

void TToolbarIconItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // With no image the widget is plain normal colour, hovered or not.
  if (!HasImage()) {
    painter.fillRect(rect(), FNormalColor);
    return;
  }
  // While pressed the picture shifts one pixel right and down.
  const int offset = FIsPressed ? 1 : 0;
  painter.drawImage(offset, offset, FIsHover ? FBmpHover : FBmpNormal);
}

void TToolbarIconItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Render();
}

void TToolbarIconItem::DoClickEx(int tag) {
  if (OnClickEx) OnClickEx(this, tag);
}

void TToolbarIconItem::DoHoverChanged(bool isHover) {
  if (OnHoverChanged) OnHoverChanged(this, isHover);
}

void TToolbarIconItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // With hover disabled, or already hovered, an enter does nothing.
  if (!FIsHoverEnabled || FIsHover) return;
  SetIsHover(true);
  RunGuarded([this] { DoHoverChanged(true); });
  if (FPopupMenu) FPopupMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TToolbarIconItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!FIsHoverEnabled || !FIsHover) return;
  // The handler runs before the flag clears, so it still sees IsHover as true.
  RunGuarded([this] { DoHoverChanged(false); });
  SetIsHover(false);
}

void TToolbarIconItem::mousePressEvent(QMouseEvent* event) {
  if (!HasImage()) {
    QWidget::mousePressEvent(event);
    return;
  }
  FIsPressed = true;
  update();
  // The click fires on press, not on release.
  RunGuarded([this] { DoClickEx(FTag); });
}

void TToolbarIconItem::mouseReleaseEvent(QMouseEvent* event) {
  // With no image the event goes to QWidget, which ignores it, so it passes on to the parent
  // widget.
  if (!HasImage()) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  FIsPressed = false;
  update();
  RunGuarded([this] {
    if (OnClick) OnClick(this);
  });
}

}  // namespace p2
