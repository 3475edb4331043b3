/*
 * Costume page: a layer tree over the shared picture. Each tree click stores the picture's current
 * visibility as the set-up's costume and reports OnChange. A right press in the tree asks the
 * owner to cancel editing.
 */
#include "character/ui/CharaPSDDressFrame.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/ui/PsdFileTreeView.h"

namespace p2 {

TFrameCharaPSDDress::TFrameCharaPSDDress(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTreeView = new TPsdFileTreeView(this);
  layout->addWidget(FTreeView);
  FTreeView->viewport()->installEventFilter(this);
  FTreeView->OnTreeClick = [this](QObject*) {
    // The costume is read back from the picture, so clicks are stored only after SetPsdImage.
    if (FConfig != nullptr && FPsdImage != nullptr) FConfig->Dress().LayerStr = FPsdImage->GetLayerVisibleString();
    if (OnChange) OnChange(this);
  };
}

void TFrameCharaPSDDress::SetPsdImage(TPSDImageAviUtl2* image) {
  FPsdImage = image;
  FTreeView->SetPsdImage(image);
}

void TFrameCharaPSDDress::ShowDress(TCharaPSDItem* config) {
  FConfig = config;
  FTreeView->ShowTree();
  FTreeView->ShowTreeCheck();
}

void TFrameCharaPSDDress::View() { FTreeView->ShowTreeCheck(); }

bool TFrameCharaPSDDress::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTreeView->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && OnEditCancel)
    OnEditCancel(this);
  // The press is passed on, so the tree still gets its right click.
  return QWidget::eventFilter(watched, event);
}

}  // namespace p2
