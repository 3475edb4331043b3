#pragma once
// The crop editor laid over a row's thumbnail: a drag pans the picture in the
// square, the wheel zooms about the cursor, the right button resets, a click
// (a release within 4 pixels of the press) confirms. Losing the focus hides
// it without confirming.

#include <QWidget>

#include <functional>

namespace p2 {

class TPSDImageAviUtl2;
class ThumbnailScaleItem;

class TFramePsdFileImageScale : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;

  explicit TFramePsdFileImageScale(QWidget* parent = nullptr);

  TPSDImageAviUtl2* PSDImage() const { return FPSDImage; }
  void SetPSDImage(TPSDImageAviUtl2* image) { FPSDImage = image; }
  ThumbnailScaleItem* PSDScale() const { return FPSDScale; }
  void SetPSDScale(ThumbnailScaleItem* item) { FPSDScale = item; }

  // Starts from the smaller picture side when the item has no crop, and shows.
  void ShowScale();

  TNotifyEvent OnChangeScale;
  TNotifyEvent OnChangeOk;
  TNotifyEvent OnChangeCancel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int PictureWidth() const;
  int PictureHeight() const;

  TPSDImageAviUtl2* FPSDImage = nullptr;
  ThumbnailScaleItem* FPSDScale = nullptr;
  bool FMouseDown = false;
  int FMouseDnX = 0, FMouseDnY = 0;
  int FClickDnX = 0, FClickDnY = 0;
};

}  // namespace p2
