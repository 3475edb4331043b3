/*
 * Paints the renderer's current bitmap into an off-screen image the size of the widget, cleared to
 * black on every paint, then copies that image to the screen in one draw. TargetRect works out
 * where the frame lands, and paintEvent calls it with the widget size and the wrapped bitmap's
 * size.
 */
#include "music/ui/MusicPreviewPaintBox.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "foundation/ui/BitmapQt.h"
#include "music/AviUtl2Render.h"

namespace p2 {

TMusicPreviewPaintBox::TMusicPreviewPaintBox(QWidget* parent) : QWidget(parent) {
  // paintEvent covers every pixel with FBuffer, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TMusicPreviewPaintBox::TargetRect(const QSize& box, const QSize& frame) {
  // An empty frame gives an empty rectangle rather than dividing by zero.
  if (frame.width() <= 0 || frame.height() <= 0) return {};
  // The smaller ratio makes both sides fit: a 1920 x 1080 frame in a 400 x 300 box scales by
  // 0.208, giving 400 x 225 at (0, 37).
  const double scale = std::min(double(box.width()) / frame.width(), double(box.height()) / frame.height());
  const int width = static_cast<int>(std::lround(frame.width() * scale));
  const int height = static_cast<int>(std::lround(frame.height() * scale));
  return QRect((box.width() - width) / 2, (box.height() - height) / 2, width, height);
}

void TMusicPreviewPaintBox::paintEvent(QPaintEvent*) {
  if (FBuffer.size() != size()) FBuffer = QImage(size(), QImage::Format_RGB32);
  FBuffer.fill(Qt::black);
  if (FRender && FRender->Width() > 0 && FRender->Height() > 0) {
    QPainter buffer(&FBuffer);
    buffer.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage frame = WrapBitmap(FRender->Bitmap());
    buffer.drawImage(TargetRect(size(), frame.size()), frame);
  }
  QPainter(this).drawImage(0, 0, FBuffer);
}

}  // namespace p2
