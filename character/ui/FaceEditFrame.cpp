#include "character/ui/FaceEditFrame.h"

#include <QVBoxLayout>

#include "character/PSDImageAviUtl2.h"
#include "character/ui/FaceElementEditPanel.h"

namespace p2 {

TFrameFaceEdit::TFrameFaceEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPanelElement = new TFaceElementEditPanel(this);
  layout->addWidget(FPanelElement);
  FPanelElement->OnChange = [this](QObject*) { PanelChanged(); };
}

void TFrameFaceEdit::ShowImage(TListViewFaceParts* faces) {
  FFaces = faces;
  FPanelElement->SetFaces(faces);
  if (FFaces != nullptr && FPsdImage != nullptr) FFaces->ElementToPSD(*FPsdImage);
  FPanelElement->ShowFaces();
}

void TFrameFaceEdit::SetElements(TPSDElementList* elements) {
  FElements = elements;
  if (elements != nullptr) FPanelElement->SetElements(*elements);
}

void TFrameFaceEdit::PanelChanged() {
  // From the initial visibility, so that "(なし)" hides the part chosen
  // before and the preview shows what the thumbnail shows.
  if (FFaces != nullptr && FPsdImage != nullptr) {
    FPsdImage->VisibleInit();
    FFaces->ElementToPSD(*FPsdImage);
  }
  if (OnChange) OnChange(this);
}

}  // namespace p2
