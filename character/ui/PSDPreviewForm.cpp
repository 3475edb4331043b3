#include "character/ui/PSDPreviewForm.h"

#include <QVBoxLayout>

#include "character/ui/PSDPreviewFrame.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/ui/FormBoundsUi.h"
#include "foundation/ui/NoBorderIcons.h"
#include "foundation/ui/UiErrorBoundary.h"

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
  FBoundRead.Run(this, [this] {
    if (FBound->Filename.empty() || !FBound->LoadFromFile()) FormToSelf(*FBound, *this);
    SelfToForm(*FBound, *this);
  });
  QWidget::showEvent(event);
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
