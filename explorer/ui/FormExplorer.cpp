#include "explorer/ui/FormExplorer.h"

#include <QCloseEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ExplorerHistPage.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/ui/FormBoundsUi.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

constexpr int kClientWidth = 399;
constexpr int kClientHeight = 441;
constexpr int kPanelHistHeight = 129;

std::string PicturesFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
}

}  // namespace

void TFormExplorerBound::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("PictureZoomIndex", &TFormExplorerBound::PictureZoomIndex);
}

TFormExplorer::TFormExplorer(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  SetAppFolderRoot("Pelmora2");
  setWindowTitle(QStringLiteral("Explorer"));
  resize(kClientWidth, kClientHeight);
  const std::string folder = GetExplorerFolder();
  FBound = std::make_unique<TFormExplorerBound>();
  FBound->Filename = folder + "ExplorerWindow.ini";
  FHists = std::make_unique<TExplorerHistList>();
  FHists->Filename = folder + kExplorerHistFile;
  // A list that cannot be read is reported once the window is shown; it is
  // not saved over.
  RunGuarded(this, [this] { FHists->LoadFromFile(); });

  FPanelHist = new QWidget(this);
  FPanelHist->setFixedHeight(kPanelHistHeight);
  FFrameHist = new TFrameExplorerHist(FPanelHist);
  auto* histLayout = new QVBoxLayout(FPanelHist);
  histLayout->setContentsMargins(0, 0, 0, 0);
  histLayout->addWidget(FFrameHist);
  FFrameExplorer = new TFrameExplorerListView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FPanelHist);
  layout->addWidget(FFrameExplorer, 1);
  RunGuarded(this, [this] { ThrowReadError(FFrameExplorer->Folders()); });

  FTimerDandD.setInterval(kDandDDisableMs);
  FTimerDandD.setSingleShot(false);
  connect(&FTimerDandD, &QTimer::timeout, this, [this] {
    FTimerDandD.stop();
    FDandDDisable = false;
  });

  FFrameHist->OnListClick = [this](QObject*, const std::string& folderName) {
    DisableDrops();
    ShowHist(folderName);
  };
  FFrameHist->OnStyleChange = [this](QObject*, const std::string& folderName, int style) {
    DisableDrops();
    const int index = FHists->IndexOfFolderName(folderName);
    if (index < 0) return;
    FHists->GetHists(index)->Style = style;
    // A history that cannot be saved keeps the kind: the folder is shown as it.
    FFrameHist->RunHistsSave([this] { FHists->SaveToFile(); });
    FFrameHist->ViewList();
    FFrameExplorer->ShowList(*FHists->GetHists(index));
  };
  FFrameHist->OnListDelete = [this](QObject*, const std::string& folderName) {
    FFrameExplorer->DeleteHistItem(folderName);
  };
  FFrameHist->OnFolderOpen = [this](QObject*, const std::string& folderName) { OpenFolder(folderName); };
  FFrameExplorer->OnZoomChange = [this](QObject*, int zoomIndex) { FBound->PictureZoomIndex = zoomIndex; };

  FDropFile = std::make_unique<TDropFile>();
  FDropFile->OnDropReceived = [this](QObject*, QWidget*, const std::vector<std::string>& fileNames) {
    FilesDropped(fileNames);
  };
  FDropFile->Attach(this);
}

TFormExplorer::~TFormExplorer() { FDropFile->Detach(this); }

void TFormExplorer::DisableDrops() {
  FDandDDisable = true;
  FTimerDandD.start();
}

void TFormExplorer::ShowHist(const std::string& folderName) {
  const int index = FHists->IndexOfFolderName(folderName);
  if (index >= 0) FFrameExplorer->ShowChosenList(*FHists->GetHists(index));
}

void TFormExplorer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FShown) return;
  FShown = true;
  RunGuarded(this, [this] { FormShow(); });
}

void TFormExplorer::FormShow() {
  // On its own: a window file that cannot be read leaves the history shown.
  RunGuarded(this, [this] {
    if (FBound->LoadFromFile())
      SelfToForm(*FBound, *this);
    else
      FormToSelf(*FBound, *this);
  });
  ToolFormOpenFlags.Explorer = true;
  // A history that was read but cannot be saved is shown with its first entries.
  FFrameHist->RunHistsSave(
      [this] { SeedExplorerHistory(*FHists, PicturesFolder(), [] { return GetAppFolder("Alias"); }); });
  FFrameHist->ShowList(FHists.get());
  FFrameExplorer->SetPictureZoomIndex(FBound->PictureZoomIndex);
  if (FHists->Count() == 0) return;
  const TExplorerHistItem& first = *FHists->GetHists(0);
  // A folder of the user's that is gone is told, as when it is chosen. The
  // Pictures folder is the tool's own first entry: where the user has none,
  // its empty list says enough.
  if (WithTrailingSlash(first.FolderName) == WithTrailingSlash(PicturesFolder()))
    FFrameExplorer->ShowList(first);
  else
    RunGuarded(this, [&] { FFrameExplorer->ShowChosenList(first); });
}

void TFormExplorer::closeEvent(QCloseEvent* event) {
  ToolFormOpenFlags.Explorer = false;
  RunGuarded(this, [this] {
    FormToSelf(*FBound, *this);
    FBound->SaveToFile();
  });
  QWidget::closeEvent(event);
}

void TFormExplorer::OpenFolder(const std::string& folderName) {
  if (folderName.empty()) return;
  const int index = FHists->IndexOfFolderName(folderName);
  if (index < 0) {
    // AddHist saves last: when that fails the folder is listed and shown all
    // the same, and the rows never keep an entry the history let go of.
    FFrameHist->RunHistsSave([&] { FHists->AddHist(folderName); });
    FFrameHist->ShowList(FHists.get());
    if (FHists->Count() > 0) FFrameExplorer->ShowList(*FHists->GetHists(0));
    return;
  }
  FFrameHist->SetSelectFolder(FHists->GetHists(index)->FolderName);
  FFrameExplorer->ShowList(*FHists->GetHists(index));
}

void TFormExplorer::FilesDropped(const std::vector<std::string>& fileNames) {
  if (FDandDDisable) return;
  OpenFolder(ExplorerDropFolder(fileNames));
}

TFormExplorer* CreateFormExplorer(QWidget* parent) {
  // The property grid's cell editors, unless the program registered them already.
  if (ListViewEditPlugins().Count() == 0) RegisterCellEditors(ListViewEditPlugins(), true);
  auto* form = new TFormExplorer(parent);
  form->setAttribute(Qt::WA_DeleteOnClose);
  return form;
}

}  // namespace p2
