#pragma once
// Draws the renderer's frame scaled into the box, centred on black.

#include <QImage>
#include <QWidget>

namespace p2 {

class TAviUtl2Render;

class TMusicPreviewPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TMusicPreviewPaintBox(QWidget* parent = nullptr);
  // Not owned; null shows black.
  void SetRender(TAviUtl2Render* render) { FRender = render; }
  // Where the frame lands in a box of this size: scaled to fit, centred.
  static QRect TargetRect(const QSize& box, const QSize& frame);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TAviUtl2Render* FRender = nullptr;
  QImage FBuffer;
};

}  // namespace p2
