#pragma once
// The character picture as it looks now, on a checkerboard, fitted into the
// view and mirrored by its flip mode; the wheel zooms and a drag pans.
// Rendering waits for 10 ms of quiet, so a burst of changes costs one render.

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <utility>

#include "character/ui/PreviewZoom.h"

class QScrollArea;

namespace p2 {

class TPSDImageAviUtl2;

// The image control inside the scroll box: paints the checkerboard and the
// last rendered picture, only where it is exposed.
class TPsdPreviewImage : public QWidget {
  Q_OBJECT

 public:
  explicit TPsdPreviewImage(QWidget* parent = nullptr);
  void SetPicture(QImage picture, int flipMode);
  const QImage& Picture() const { return FPicture; }
  // The picture handed out, so that the next one can be written into its memory.
  QImage TakePicture() { return std::exchange(FPicture, QImage()); }
  int FlipMode() const { return FFlipMode; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FPicture;
  int FFlipMode = 0;
};

class TFramePSDPreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRenderDelayMs = 10;
  static constexpr int kCheckerCell = 16;
  static constexpr int kImageMargin = 16;

  explicit TFramePSDPreview(QWidget* parent = nullptr);
  ~TFramePSDPreview() override;

  TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
  void SetPsdImage(TPSDImageAviUtl2* image) { FPsdImage = image; }

  // A render and draw follow 10 ms after the last call.
  void ViewImage();
  // Draws again from the picture as last rendered.
  void ReDraw();
  // The image fills the frame less the margin; the zoom stays.
  void ProcResize();
  // The timer's work: render and draw (tests and benchmarks call it).
  void RenderNow();

  bool Drawing() const { return FDrawing; }
  int ScaleIndex() const { return FZoom.Index; }
  int RenderCount() const { return FRenderCount; }
  QScrollArea* ScrollBox() const { return scrBox; }
  TPsdPreviewImage* Image() const { return ImagePsd; }
  const QTimer& Timer() const { return FTimer; }

  // Wheel steps: positive zooms in, else out.
  void ZoomBy(int wheelDelta);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyZoom();

  QScrollArea* scrBox = nullptr;
  TPsdPreviewImage* ImagePsd = nullptr;
  QTimer FTimer;
  TPSDImageAviUtl2* FPsdImage = nullptr;
  bool FMouseDown = false;
  QPoint FMouse;
  TPreviewZoom::TState FZoom;
  bool FDrawing = false;
  int FRenderCount = 0;
  // The rendering the image holds a copy of (see TPSDImage::RenderStamp).
  uint64_t FCopiedRender = 0;
};

}  // namespace p2
