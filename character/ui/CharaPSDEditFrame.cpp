/*
 * Set-up editor: three pages switched by a toolbar over one shared picture. FLayerStr holds the
 * visibility the picture had when the eye and mouth page opened, and is empty otherwise. Leaving
 * that page puts it back and reports a change, while destruction puts it back silently.
 * CostumeString and CostumeNames answer from FLayerStr while it is held.
 */
#include "character/ui/CharaPSDEditFrame.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/ui/CharaPSDConfigFrame.h"
#include "character/ui/CharaPSDDressFrame.h"
#include "character/ui/CharaPSDLipTalkFrame.h"
#include "character/ui/CharaToolButtons.h"
#include "character/ui/LayerNames.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {
// Index of the eye and mouth page, matching the order of the toolbar captions and the AddPanel
// calls.
constexpr int kLipTalkPage = 1;
}

TFrameCharaPSDEdit::TFrameCharaPSDEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = MakeCharaPageBar(this);
  for (const char* caption : {"服装", "目パチ・口パク", "設定"}) ToolBar1->addAction(QString::fromUtf8(caption));
  layout->addWidget(ToolBar1);
  FFrameDress = new TFrameCharaPSDDress(this);
  FFrameLipTalk = new TFrameCharaPSDLipTalk(this);
  FFrameConfig = new TFrameCharaPSDConfig(this);
  for (QWidget* page : std::initializer_list<QWidget*>{FFrameDress, FFrameLipTalk, FFrameConfig})
    layout->addWidget(page, 1);
  FTBarManager = new TToolBarPanelManager(this);
  FTBarManager->OnChange = [this](TToolBarPanelManager*, int index) { PageChanged(index); };

  FFrameDress->OnChange = [this](QObject*) { PageEdited(); };
  FFrameDress->OnEditCancel = [this](QObject*) {
    if (OnEditCancel) OnEditCancel(this);
  };
  FFrameLipTalk->OnChange = [this](QObject*) { PageEdited(); };
  FFrameConfig->OnChange = [this](QObject*) { PageEdited(); };
  // Picking a part redraws the picture and the tree's visibility symbols before the preview is
  // asked for.
  FFrameLipTalk->OnListClick = [this](QObject*) {
    if (FPsdImage != nullptr) FPsdImage->Render();
    FFrameDress->View();
    if (OnPreview) OnPreview(this);
  };
}

TFrameCharaPSDEdit::~TFrameCharaPSDEdit() {
  // Cleared first, so no page change reaches this frame while it is destroyed.
  FTBarManager->OnChange = nullptr;
  RestoreLayer(false);
}

void TFrameCharaPSDEdit::SetPsdImage(TPSDImageAviUtl2* image) {
  FPsdImage = image;
  FFrameDress->SetPsdImage(image);
  FFrameLipTalk->SetPSDImage(image);
}

void TFrameCharaPSDEdit::ShowPSD(TCharaPSDItem* config, TPSDElementList* elements) {
  FConfig = config;
  FElements = elements;
  // Another set-up: what was tried on the previous one is dropped, not restored.
  FLayerStr.clear();
  FTBarManager->Clear();
  FTBarManager->Attach(ToolBar1);
  FTBarManager->AddPanel(FFrameDress);
  FTBarManager->AddPanel(FFrameLipTalk);
  FTBarManager->AddPanel(FFrameConfig);
  FTBarManager->Activate(0);
  View();
}

void TFrameCharaPSDEdit::View() {
  FFrameDress->ShowDress(FConfig);
  FFrameLipTalk->ShowConfig(FConfig, FElements);
  FFrameConfig->ShowItem(FConfig);
}

void TFrameCharaPSDEdit::PageChanged(int index) {
  if (index == kLipTalkPage) {
    // Only the first opening is remembered. Reopening without leaving keeps the earlier
    // visibility.
    if (FPsdImage != nullptr && FLayerStr.empty()) FLayerStr = FPsdImage->GetLayerVisibleString();
    return;
  }
  // Any other page undoes what was tried out.
  UndoLayer();
}

void TFrameCharaPSDEdit::UndoLayer() { RestoreLayer(true); }

void TFrameCharaPSDEdit::RestoreLayer(bool notify) {
  if (FLayerStr.empty()) return;
  // The value is copied and the member cleared first, so the member is empty even on the early
  // returns below.
  const std::string layers = FLayerStr;
  FLayerStr.clear();
  if (FPsdImage == nullptr) return;
  // Merely looking at the page tried nothing: nothing to restore or save.
  if (FPsdImage->GetLayerVisibleString() == layers) return;
  FPsdImage->SetLayerVisibleString(layers);
  FPsdImage->Render();
  // Without notify (the destructor), nothing is reported and the tree is not redrawn.
  if (!notify) return;
  if (OnChange) OnChange(this);
  FFrameDress->View();
}

std::string TFrameCharaPSDEdit::CostumeString() const {
  if (!FLayerStr.empty()) return FLayerStr;
  return FPsdImage != nullptr ? FPsdImage->GetLayerVisibleString() : std::string();
}

std::string TFrameCharaPSDEdit::CostumeNames() {
  if (FPsdImage == nullptr) return {};
  if (FLayerStr.empty()) return CollectSwitchedOnNames(*FPsdImage);
  const std::string trying = FPsdImage->GetLayerVisibleString();
  // The remembered costume is switched on only to collect its names. The tried-out visibility is
  // then put back, so the picture ends as it began.
  FPsdImage->SetLayerVisibleString(FLayerStr);
  std::string names = CollectSwitchedOnNames(*FPsdImage);
  FPsdImage->SetLayerVisibleString(trying);
  return names;
}

void TFrameCharaPSDEdit::PageEdited() {
  // Each edit reapplies the set-up's flip before reporting, so a change of Inversion shows at
  // once.
  if (FPsdImage != nullptr && FConfig != nullptr) FPsdImage->ApplyFlip(FConfig->Base().Inversion);
  if (OnChange) OnChange(this);
}

}  // namespace p2
