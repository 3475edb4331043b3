#pragma once
// The small always-on-top window of the PSD preview. Its bounds are kept in
// "PreviewWindow.ini" of the Dress folder: read on every show, written on
// every hide (the tool only hides it) and when it closes; without them it
// first opens clear of the tool's window. What fails there is shown in a box
// on this window, once while it repeats.

#include <QWidget>

#include <memory>

#include "foundation/FormBounds.h"
#include "foundation/ui/ReportedOnce.h"

namespace p2 {

class TFramePSDPreview;
class TPSDImageAviUtl2;

class TFormPSDPreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 280;
  static constexpr int kClientHeight = 337;

  explicit TFormPSDPreview(QWidget* owner = nullptr);
  ~TFormPSDPreview() override;

  void ShowImage(TPSDImageAviUtl2* psdImage);
  void View();
  TFramePSDPreview* FramePreview() const { return FFramePreview; }
  TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
  const TRTTIFormBounds& Bound() const { return *FBound; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Applies the bounds read from the file (`saved`), else keeps the window
  // where it is, except on its `first` show.
  void Place(bool saved, bool first);
  void SaveBounds();

  std::unique_ptr<TRTTIFormBounds> FBound;
  TReportedOnce FBoundRead;
  TReportedOnce FBoundSave;
  bool FShownBefore = false;
  TPSDImageAviUtl2* FPsdImage = nullptr;
  TFramePSDPreview* FFramePreview = nullptr;
};

}  // namespace p2
