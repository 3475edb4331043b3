#include "character/ui/PSDPreviewForm.h"

#include <QVBoxLayout>

#include "character/ui/PSDPreviewFrame.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/ui/FormBoundsUi.h"
#include "foundation/ui/NoBorderIcons.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "foundation/ui/WindowPlacementUi.h"

namespace p2 {

TFormPSDPreview::TFormPSDPreview(QWidget* owner)
    : QWidget(owner, NoBorderIconFlags(Qt::Tool) | Qt::WindowStaysOnTopHint),
      FBound(std::make_unique<TRTTIFormBounds>()) {
  KeepNoBorderIcons(this);
  setWindowTitle(QStringLiteral("プレビュー"));
  resize(kClientWidth, kClientHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FFramePreview = new TFramePSDPreview(this);
  layout->addWidget(FFramePreview);
  // Before the window is shown, a data folder that cannot be made is the tool's.
  RunGuarded(owner ? owner : this, [this] { FBound->Filename = GetAppFolder("Dress") + "PreviewWindow.ini"; });
}

TFormPSDPreview::~TFormPSDPreview() = default;

void TFormPSDPreview::ShowImage(TPSDImageAviUtl2* psdImage) {
  FPsdImage = psdImage;
  FFramePreview->SetPsdImage(psdImage);
}

void TFormPSDPreview::View() { FFramePreview->ViewImage(); }

void TFormPSDPreview::showEvent(QShowEvent* event) {
  const bool first = !FShownBefore;
  FShownBefore = true;
  bool saved = false;
  FBoundRead.Run(this, [&] { saved = !FBound->Filename.empty() && FBound->LoadFromFile(); });
  RunGuarded(this, [&] { Place(saved, first); });
  QWidget::showEvent(event);
}

void TFormPSDPreview::Place(bool saved, bool first) {
  if (saved) {
    SelfToForm(*FBound, *this);
  } else if (first && parentWidget()) {
    // Where the window manager puts it, it would cover the tool's window or
    // lie under it: the first time it goes beside the tool.
    PlacePreviewClearOfTool(*this, *parentWidget());
  } else {
    FormToSelf(*FBound, *this);
    SelfToForm(*FBound, *this);
  }
}

void TFormPSDPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  SaveBounds();
}

void TFormPSDPreview::SaveBounds() {
  FBoundSave.Run(this, [this] {
    if (FBound->Filename.empty()) return;
    FormToSelf(*FBound, *this);
    FBound->SaveToFile();
  });
}

}  // namespace p2
