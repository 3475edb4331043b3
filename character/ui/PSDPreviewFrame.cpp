/*
 * Shows the character picture in a scroll box. ViewImage restarts a single-shot timer, and its
 * timeout runs RenderNow: it renders the PSD image, copies the bitmap into a QImage taken back
 * from the image control, and returns it with the flip mode. TPsdPreviewImage paints a
 * checkerboard, then the picture fitted into its size and mirrored. The frame filters wheel and
 * mouse events of the image and of the scroll viewport: the wheel steps the zoom through
 * TPreviewZoom, which gives the image size and scroll position, and a left drag scrolls.
 * FCopiedRender tracks which rendering the image holds, so a following render copies only its
 * changed rows.
 */
#include "character/ui/PSDPreviewFrame.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "character/PSDImageAviUtl2.h"
#include "character/PictureFit.h"
#include "character/PsdBandDraw.h"
#include "foundation/ui/BitmapQt.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

const QColor kCheckerLight(0xDC, 0xDC, 0xDC);

// Cells of 16 pixels from the top-left corner; only the exposed ones.
void PaintCheckerboard(QPainter& painter, const QRect& exposed) {
  // Integer division maps the exposed pixels to cell indexes, and bottom() and right() are
  // inclusive: an exposed span from x 10 to 40 covers columns 0 to 2.
  const int cell = TFramePSDPreview::kCheckerCell;
  const int firstRow = exposed.top() / cell, lastRow = exposed.bottom() / cell;
  const int firstColumn = exposed.left() / cell, lastColumn = exposed.right() / cell;
  // The whole exposed area goes white first, and the loop lays light cells only where row plus
  // column is even, so the top-left cell is light.
  painter.fillRect(exposed, Qt::white);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column)
      if ((row + column) % 2 == 0) painter.fillRect(column * cell, row * cell, cell, cell, kCheckerLight);
}

// A copy of the rendering (the picture's own bitmap changes with the next
// render or load) in `image`, whose memory is written again when the size is
// the same: fresh memory for a big picture costs more than the copy. When
// `image` holds the rendering before, only `rows` changed.
void CopyRendering(const Bitmap& rendered, QImage& image, TRowRange rows) {
  const QImage source = WrapBitmap(rendered);
  // A different size or format cannot reuse the memory: a deep copy replaces `image` and every row
  // is taken, whatever `rows` says.
  if (image.size() != source.size() || image.format() != source.format()) {
    image = source.copy();
    return;
  }
  // The smaller of the two strides is used, so no row of `image` is overrun and no row of `source`
  // is overread.
  const size_t bytes = static_cast<size_t>(std::min(image.bytesPerLine(), source.bytesPerLine()));
  // The range is clamped to 0 and to the picture's height; an empty or reversed range copies
  // nothing.
  const int end = std::min(rows.End, source.height());
  for (int y = std::max(0, rows.Begin); y < end; ++y) std::memcpy(image.scanLine(y), source.constScanLine(y), bytes);
}

}  // namespace

// ---- image control ----

TPsdPreviewImage::TPsdPreviewImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TPsdPreviewImage::SetPicture(QImage picture, int flipMode) {
  FPicture = std::move(picture);
  FFlipMode = flipMode;
  update();
}

void TPsdPreviewImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRect(event->rect());
  // The control has no background of its own (WA_OpaquePaintEvent), so the checkerboard must cover
  // every exposed pixel before the picture.
  PaintCheckerboard(painter, event->rect());
  if (FPicture.isNull()) return;
  const TFitRect fit = FitPictureRect(FPicture.width(), FPicture.height(), width(), height());
  const QRectF target(fit.Left, fit.Top, fit.Width, fit.Height);
  // Mirroring about the fitted rectangle's centre: 1 left to right, 2 top to bottom, 3 both.
  const bool mirrorX = (FFlipMode & 1) != 0, mirrorY = (FFlipMode & 2) != 0;
  // Translating to the centre, scaling by -1 and translating back flips the picture in place; flip
  // mode 0 leaves an identity transform.
  QTransform mirror;
  mirror.translate(target.center().x(), target.center().y());
  mirror.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
  mirror.translate(-target.center().x(), -target.center().y());
  painter.setTransform(mirror);
  // The fitted rectangle generally differs in size from the picture, so it is scaled smoothly.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, FPicture);
}

// ---- frame ----

TFramePSDPreview::TFramePSDPreview(QWidget* parent) : QWidget(parent) {
  resize(320, 240);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scrBox = new QScrollArea(this);
  scrBox->setObjectName("scrBox");
  // The image keeps the size that ProcResize or ApplyZoom gives it, so scroll bars appear when a
  // zoom makes it bigger than the viewport.
  scrBox->setWidgetResizable(false);
  scrBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(scrBox);
  ImagePsd = new TPsdPreviewImage();
  ImagePsd->setObjectName("ImagePsd");
  ImagePsd->setGeometry(3, 3, 316, 236);
  ImagePsd->setCursor(Qt::OpenHandCursor);
  scrBox->setWidget(ImagePsd);
  // The wheel is taken from both the image and the viewport; a drag is only taken from the image.
  ImagePsd->installEventFilter(this);
  scrBox->viewport()->installEventFilter(this);
  FTimer.setSingleShot(true);
  FTimer.setInterval(kRenderDelayMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { RenderNow(); }); });
}

// A render runs to its end on this thread before the frame can go, so there
// is nothing to wait for: only the timer is stopped.
TFramePSDPreview::~TFramePSDPreview() { FTimer.stop(); }

void TFramePSDPreview::ViewImage() {
  // Stopping and starting again restarts the interval, so calls closer than 10 ms apart push the
  // render back and only the last one leads to a render.
  FTimer.stop();
  FTimer.start();
}

void TFramePSDPreview::RenderNow() {
  FTimer.stop();
  // A re-entered RenderNow does not render nested: the timer is started again and a later timeout
  // tries again.
  if (FDrawing) {
    FTimer.start();
    return;
  }
  FDrawing = true;
  // The guard clears FDrawing however the function leaves, also when Render throws, so one failure
  // does not hold back every later render.
  struct TDrawingReset {
    bool& Flag;
    ~TDrawingReset() { Flag = false; }
  } reset{FDrawing};
  QImage picture;
  int flipMode = 0;
  if (FPsdImage != nullptr) {
    FPsdImage->Render();
    // The last picture's memory, once the rendering has not failed.
    picture = ImagePsd->TakePicture();
    const Bitmap& rendered = FPsdImage->Bitmap();
    // True only when the image holds the copy of the rendering just before this one; then only
    // ChangedRows need copying, else the range is 0 to the full height. A stamp of 0 means no copy
    // is held.
    const bool next = FCopiedRender != 0 && FPsdImage->PreviousRenderStamp() == FCopiedRender;
    // An empty rendering leaves no picture, and only the checkerboard is painted.
    if (rendered.Empty())
      picture = QImage();
    else
      CopyRendering(rendered, picture, next ? FPsdImage->ChangedRows() : TRowRange{0, rendered.Height()});
    FCopiedRender = FPsdImage->RenderStamp();
    flipMode = FPsdImage->FlipMode();
  } else {
    // Without an image the stamp goes back to 0, so a later image is never taken as a
    // continuation; the empty picture clears the control.
    FCopiedRender = 0;
  }
  // Counts each RenderNow that got past the drawing check, with or without an image.
  ++FRenderCount;
  ImagePsd->SetPicture(std::move(picture), flipMode);
}

void TFramePSDPreview::ReDraw() { ImagePsd->update(); }

void TFramePSDPreview::ProcResize() {
  // A 280 by 337 frame gives a 264 by 321 image; sizes below the margin clamp to 0.
  ImagePsd->resize(std::max(0, width() - kImageMargin), std::max(0, height() - kImageMargin));
  ReDraw();
}

void TFramePSDPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ProcResize();
}

void TFramePSDPreview::ApplyZoom() {
  ImagePsd->resize(FZoom.ImageWidth, FZoom.ImageHeight);
  // The scroll values come from the zoom state; setValue clamps them to each bar's range.
  scrBox->horizontalScrollBar()->setValue(FZoom.ScrollX);
  scrBox->verticalScrollBar()->setValue(FZoom.ScrollY);
  ReDraw();
}

void TFramePSDPreview::ZoomBy(int wheelDelta) {
  const QSize client = scrBox->viewport()->size();
  // The current positions are read back first, since a drag may have moved them since the last
  // zoom; ZoomIn scales them by the factor ratio.
  FZoom.ScrollX = scrBox->horizontalScrollBar()->value();
  FZoom.ScrollY = scrBox->verticalScrollBar()->value();
  // Any positive delta is one step in, zero or negative one step out; at either end of the factors
  // nothing changes and nothing is applied.
  const bool changed = wheelDelta > 0 ? TPreviewZoom::ZoomIn(FZoom, client.width(), client.height())
                                      : TPreviewZoom::ZoomOut(FZoom, client.width(), client.height());
  if (changed) ApplyZoom();
}

bool TFramePSDPreview::eventFilter(QObject* watched, QEvent* event) {
  // The wheel is consumed on both watched objects, so the scroll area never scrolls by the wheel.
  if (event->type() == QEvent::Wheel) {
    ZoomBy(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }
  if (watched != ImagePsd) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      // Only the left button starts a drag; presses of the other buttons are consumed too.
      if (mouse->button() == Qt::LeftButton) {
        FMouseDown = true;
        FMouse = mouse->position().toPoint();
      }
      return true;
    case QEvent::MouseMove:
      if (FMouseDown) {
        // The image moves with the scroll box, so the grabbed point stays under the cursor.
        const QPoint pos = mouse->position().toPoint();
        // Dragging 5 pixels to the right gives pos.x() = FMouse.x() + 5, and the bar value drops
        // by 5; FMouse is kept as it is.
        scrBox->horizontalScrollBar()->setValue(scrBox->horizontalScrollBar()->value() + FMouse.x() - pos.x());
        scrBox->verticalScrollBar()->setValue(scrBox->verticalScrollBar()->value() + FMouse.y() - pos.y());
      }
      return true;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) FMouseDown = false;
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace p2
