#include "character/ui/CharaForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include <filesystem>
#include <stdexcept>

#include "character/CharaAliasKinds.h"
#include "character/CharaList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/ui/CharaListViewFrame.h"
#include "character/ui/CharaPSDFrame.h"
#include "character/ui/CharaToolButtons.h"
#include "character/ui/ListViewFaceFrame.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/DropFile.h"
#include "foundation/ui/FormBoundsUi.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

void TFormCharaBound::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("PSDZoomIndex", &TFormCharaBound::PSDZoomIndex);
  b.Integer("FaceZoomIndex", &TFormCharaBound::FaceZoomIndex);
}

namespace {

bool IsFile(const std::string& fileName) {
  std::error_code error;
  return !fileName.empty() && std::filesystem::is_regular_file(PathFromUtf8(fileName), error);
}

}  // namespace

TFormChara::TFormChara(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      FBound(std::make_unique<TFormCharaBound>()),
      FCharas(std::make_unique<TCharaList>()),
      FPsdImage(std::make_unique<TPSDImageAviUtl2>()),
      FCharaPSDs(std::make_unique<TCharaPSDList>()),
      FFaces(std::make_unique<TCharaFaceList>()),
      FElements(std::make_unique<TPSDElementList>()) {
  setWindowTitle(QStringLiteral("服装と表情"));
  resize(520, 478);
  SetAppFolderRoot("Pelmora2");
  FBound->Filename = GetAppFolder("Dress") + "DressWindow.ini";
  FCharas->Filename = GetAppFolder("PSD") + "PSDList.Ini";
  // A list that cannot be read is reported once the window is shown; it is
  // not saved over.
  RunGuarded(this, [this] { FCharas->LoadFromFile(); });

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* panelSelect = new QWidget(this);
  panelSelect->setObjectName("PanelSelect");
  // Wide enough for a thumbnail and the character's name beside it.
  panelSelect->setFixedWidth(185);
  auto* select = new QVBoxLayout(panelSelect);
  select->setContentsMargins(0, 0, 0, 0);
  FFrameList = new TFrameListViewChara(panelSelect);
  select->addWidget(FFrameList);
  layout->addWidget(panelSelect);

  auto* panelPage = new QWidget(this);
  panelPage->setObjectName("PanelPage");
  auto* page = new QVBoxLayout(panelPage);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  ToolBar1 = MakeCharaPageBar(panelPage);
  ToolBar1->addAction(QStringLiteral("立ち絵"));
  ToolBar1->addAction(QStringLiteral("表情"));
  page->addWidget(ToolBar1);
  FFramePSD = new TFrameListViewCharaPSD(panelPage);
  FFrameFace = new TFrameListViewFace(panelPage);
  auto* panelDress = new QWidget(panelPage);  // registered but never shown
  page->addWidget(FFramePSD, 1);
  page->addWidget(FFrameFace, 1);
  page->addWidget(panelDress, 1);
  layout->addWidget(panelPage, 1);

  FTBarManager = new TToolBarPanelManager(this);
  FTBarManager->AddPanel(FFramePSD);
  FTBarManager->AddPanel(FFrameFace);
  FTBarManager->AddPanel(panelDress);
  FTBarManager->OnChange = [this](TToolBarPanelManager*, int) {
    FFramePSD->ViewChange(false);
    FFrameFace->ViewChange(false);
  };

  FFrameList->SetThumbnailSize(64, 64);
  FFrameList->OnListClick = [this](QObject*, TCharaItem* chara) { ChooseChara(chara); };
  FFramePSD->SetPsdImage(FPsdImage.get());
  FFramePSD->OnZoomChange = [this](QObject*, int index) { FBound->PSDZoomIndex = index; };
  FFrameFace->SetPsdImage(FPsdImage.get());
  FFrameFace->OnZoomChange = [this](QObject*, int index) { FBound->FaceZoomIndex = index; };

  FDrop = new TDropFile(this);
  FDrop->OnDropReceived = [this](QObject*, QWidget*, const std::vector<std::string>& fileNames) {
    RunGuarded([&] { DropFiles(fileNames); });
  };
  FDrop->Attach(this);
}

TFormChara::~TFormChara() {
  // The frames point at the lists and the picture: they go first.
  delete FDrop;
  delete FFrameFace;
  delete FFramePSD;
  delete FFrameList;
}

void TFormChara::showEvent(QShowEvent* event) {
  RunGuarded(this, [this] {
    if (!FBound->LoadFromFile()) FormToSelf(*FBound, *this);
    SelfToForm(*FBound, *this);
  });
  ToolFormOpenFlags.Chara = true;
  FTBarManager->Attach(ToolBar1);
  FTBarManager->Activate(0);
  FFrameList->ShowList(FCharas.get());
  SelectFirst();
  QWidget::showEvent(event);
}

void TFormChara::closeEvent(QCloseEvent* event) {
  ToolFormOpenFlags.Chara = false;
  RunGuarded(this, [this] {
    FormToSelf(*FBound, *this);
    FBound->SaveToFile();
  });
  // An open preview saves its bounds as it hides, while the tool is still
  // there to show what fails; freed with the tool it would save nothing.
  FFramePSD->ViewChange(false);
  FFrameFace->ViewChange(false);
  QWidget::closeEvent(event);
}

void TFormChara::SelectFirst() {
  if (FCharas->Count() == 0) return;
  FFrameList->SetItemIndex(0);
  ChooseChara((*FCharas)[0]);
}

// The character list chooses the first one added.
void TFormChara::DropFiles(const std::vector<std::string>& fileNames) { FFrameList->DropANMFiles(fileNames); }

void TFormChara::ChooseChara(TCharaItem* chara) {
  if (chara == nullptr) return;
  FChosen = chara;
  std::string problem = LoadPicture(chara->FileName);
  FPictureMissing = !problem.empty();
  problem += SharedSettingsWarning(*chara);
  // Each list on its own: one whose folder cannot be made, or whose file
  // cannot be read, leaves the others shown.
  RunGuarded(this, [&] { chara->LoadCharaPSD(*FCharaPSDs); });
  RunGuarded(this, [&] { chara->LoadCharaFace(*FFaces); });
  RunGuarded(this, [&] {
    if (!FPictureMissing) {
      chara->LoadCharaElements(*FElements, *FPsdImage);
      return;
    }
    // No element file is made from a picture that is not there.
    FElements->Clear();
    FElements->SetFileName(chara->GetElementFileName());
    if (IsFile(FElements->FileName())) FElements->LoadFromFile();
  });
  FFramePSD->SetZoomIndex(FBound->PSDZoomIndex);
  FFramePSD->ShowList(chara->FileName, FCharaPSDs.get(), FElements.get());
  FFrameFace->SetZoomIndex(FBound->FaceZoomIndex);
  FFrameFace->ShowList(chara->FileName, FFaces.get());
  while (!problem.empty() && problem.front() == '\n') problem.erase(0, 1);
  if (!problem.empty()) RunGuarded(this, [&] { throw std::runtime_error(problem); });
}

// Lists written before such twins were refused may still hold them.
std::string TFormChara::SharedSettingsWarning(const TCharaItem& chara) const {
  const int first = FCharas->IndexOfBaseName(chara.FileName);
  if (first < 0 || (*FCharas)[first] == &chara) return {};
  return "\n「" + chara.FileName + "」は同じファイル名の「" + (*FCharas)[first]->FileName +
         "」と設定ファイルを共有しています。変更するともう一方の設定も書き換わります。";
}

std::string TFormChara::LoadPicture(const std::string& fileName) {
  if (!IsFile(fileName)) {
    // No picture of another character stays behind.
    FPsdImage->LoadFromFile({});
    return "PSD ファイル「" + fileName + "」が見つかりません。移動または削除された可能性があります。";
  }
  try {
    FPsdImage->LoadFromFile(PathFromUtf8(fileName));
    return {};
  } catch (const std::exception& e) {
    FPsdImage->LoadFromFile({});
    return "PSD ファイル「" + fileName + "」を読み込めません。PSD ファイルではないか、壊れています。\n(" + e.what() +
           ")";
  }
}

TFormChara* CreateFormChara(QWidget* parent) {
  RegisterCharaAliasKinds();
  auto* form = new TFormChara(parent);
  form->setAttribute(Qt::WA_DeleteOnClose);
  return form;
}

}  // namespace p2
