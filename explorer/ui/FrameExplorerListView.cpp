/*
 * Builds and runs the explorer's list page: a sunken panel holding the tool bar, over a vertical
 * splitter whose upper pane hosts the current folder's list view and whose lower pane holds the
 * property grid of the chosen entry. ShowList asks FPage to select the history entry's folder and
 * replaces the list view with one made for the page's style. It wires the view's callbacks back
 * into this widget and shows the first entry in the grid. Tool bar clicks reach the view through
 * ExplorerCall, and reported failures are thrown inside RunGuarded. The grid is emptied before any
 * list view whose entry it may show is destroyed.
 */
#include "explorer/ui/FrameExplorerListView.h"

#include <QFrame>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "explorer/ui/ExplorerConfigGrid.h"
#include "explorer/ui/ExplorerIcons.h"
#include "explorer/ui/ExplorerToolBar.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

// Height of the grid pane each time ShowConfig shows it, and in the splitter's first sizes.
constexpr int kConfigHeight = 92;
// Handle width, also subtracted from the splitter's height in ShowConfig so that both panes plus
// the handle fill it.
constexpr int kSplitterWidth = 5;
constexpr int kConfigRowHeight = 24;

// Installs a vertical layout with no margins or spacing on panel, which owns it.
QVBoxLayout* FlatLayout(QWidget* panel) {
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

// The zoom buttons start disabled and the grid pane starts hidden; ShowList enables zoom for
// picture lists, and ShowConfig shows the grid.
TFrameExplorerListView::TFrameExplorerListView(QWidget* parent) : QWidget(parent), FPage(GetExplorerFolder()) {
  FPanelBase = new QFrame(this);
  FPanelBase->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FPanelBase->setLineWidth(2);
  FToolBar = NewExplorerToolBar(FPanelBase);
  FUp = AddExplorerButton(FToolBar, "上へ", "上へ移動", ExplorerIcon(TExplorerIcon::Up, 32));
  FDown = AddExplorerButton(FToolBar, "下へ", "下へ移動", ExplorerIcon(TExplorerIcon::Down, 32));
  FZoomIn = AddExplorerButton(FToolBar, "拡大", "", ExplorerIcon(TExplorerIcon::ZoomIn, 32));
  FZoomOut = AddExplorerButton(FToolBar, "縮小", "", ExplorerIcon(TExplorerIcon::ZoomOut, 32));
  FToolBar->addSeparator();
  FPaste = AddExplorerButton(FToolBar, "貼付", "クリップボードから貼り付け", ExplorerIcon(TExplorerIcon::Paste, 32));
  FZoomIn->setEnabled(false);
  FZoomOut->setEnabled(false);
  auto* baseLayout = FlatLayout(FPanelBase);
  baseLayout->setContentsMargins(2, 2, 2, 2);
  baseLayout->addWidget(FToolBar);

  // With no list view yet, ExplorerCall ignores the click.
  connect(FUp, &QToolButton::clicked, this, [this] { ExplorerCall(&TExplorerListViewBase::ItemUp); });
  connect(FDown, &QToolButton::clicked, this, [this] { ExplorerCall(&TExplorerListViewBase::ItemDown); });
  connect(FZoomIn, &QToolButton::clicked, this, [this] { ExplorerCall(&TExplorerListViewBase::ZoomIn); });
  connect(FZoomOut, &QToolButton::clicked, this, [this] { ExplorerCall(&TExplorerListViewBase::ZoomOut); });
  connect(FPaste, &QToolButton::clicked, this, [this] { ExplorerCall(&TExplorerListViewBase::ItemPaste); });

  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setHandleWidth(kSplitterWidth);
  FSplitter->setChildrenCollapsible(false);
  FPanelExplorer = new QWidget(FSplitter);
  FlatLayout(FPanelExplorer);
  FPanelConfig = new QWidget(FSplitter);
  FListViewConfig = new TListViewRTTI(FPanelConfig);
  FListViewConfig->SetItemHeight(kConfigRowHeight);
  FlatLayout(FPanelConfig)->addWidget(FListViewConfig);
  FSplitter->addWidget(FPanelExplorer);
  FSplitter->addWidget(FPanelConfig);
  // Only the list pane takes extra height when the splitter grows; 300 against 92 is just the
  // starting ratio.
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  FSplitter->setSizes({300, kConfigHeight});
  FPanelConfig->hide();
  // An edit in the grid is saved into the current list view's entries before the owner is told.
  FListViewConfig->OnDataChange = [this](TListViewRTTI*) {
    if (FExplorer) FExplorer->SaveEntries();
    if (OnDataChange) OnDataChange(this);
  };

  auto* layout = FlatLayout(this);
  layout->addWidget(FPanelBase);
  layout->addWidget(FSplitter, 1);
}

TFrameExplorerListView::~TFrameExplorerListView() {
  // The grid shows an entry of the list view: it lets go first.
  FListViewConfig->LoadFromObject(nullptr);
  FExplorer.reset();
}

// Runs a tool bar operation on the current view inside RunGuarded; with no view nothing happens.
void TFrameExplorerListView::ExplorerCall(void (TExplorerListViewBase::*operation)()) {
  if (FExplorer) RunGuarded([&] { (FExplorer.get()->*operation)(); });
}

// Any style other than picture, sound or alias gets the normal view. A picture view's cache error
// present at construction is passed on at once, later ones through OnCacheError; both end in
// CacheFailed, which tells only the first.
std::unique_ptr<TExplorerListViewBase> TFrameExplorerListView::NewListView(int style) {
  switch (style) {
    case esPicture: {
      auto view = std::make_unique<TExplorerListViewPicture>(FPanelExplorer);
      view->OnZoomChange = [this](TExplorerListViewBase*, int zoomIndex) {
        if (OnZoomChange) OnZoomChange(this, zoomIndex);
      };
      view->OnCacheError = [this](TExplorerListViewPicture*, const std::string& message) { CacheFailed(message); };
      if (!view->CacheError().empty()) CacheFailed(view->CacheError());
      return view;
    }
    case esSound:
      return std::make_unique<TExplorerListViewSound>(FPanelExplorer);
    case esAlias:
      return std::make_unique<TExplorerListViewAlias>(FPanelExplorer);
    default:
      return std::make_unique<TExplorerListViewNormal>(FPanelExplorer);
  }
}

void TFrameExplorerListView::ShowList(const TExplorerHistItem& hist) {
  bool added = false;
  TExplorerFolderItem* folder = FPage.Select(hist, added);
  // A null folder from Select leaves the page as it is; per the header, that happens when the
  // folder is already shown as that kind.
  if (!folder) return;
  // The grid lets go of its entry before the old view that owns it is destroyed.
  FListViewConfig->LoadFromObject(nullptr);
  FExplorer.reset();
  FExplorer = NewListView(FPage.Style());
  FPanelExplorer->layout()->addWidget(FExplorer.get());
  FExplorer->OnListClick = [this](TExplorerListViewBase*, TExplorerFileItem* entry) { ListClicked(entry); };
  // Only removing the entry shown in the grid clears and hides it; other removals leave the grid
  // alone.
  FExplorer->OnEntryRemoving = [this](TExplorerListViewBase*, TExplorerFileItem* entry) {
    if (FListViewConfig->Propertys().Object() != entry) return;
    FListViewConfig->LoadFromObject(nullptr);
    FPanelConfig->hide();
  };
  FExplorer->OnFolderGone = [this](TExplorerListViewBase*) { FolderGone(); };
  // Reports are kept per folder FileName and reused when that folder is shown again; operator[]
  // makes an empty set on first use.
  FExplorer->SetReports(&FListReports[folder->FileName]);
  FExplorer->ShowList(*folder);
  FExplorer->show();
  // A folder that exists clears the gone marker, so if it disappears later it is told again.
  if (FExplorer->FolderExists()) FFolderToldGone.clear();

  // An empty list leaves the grid hidden; otherwise the first entry is selected and shown in it.
  FPanelConfig->hide();
  if (FExplorer->ItemCount() > 0) {
    FExplorer->SetItemIndex(0);
    ShowConfig(FExplorer->Entry(0));
  }
  const bool pictures = FPage.Style() == esPicture;
  FZoomIn->setEnabled(pictures);
  FZoomOut->setEnabled(pictures);
  // The stored zoom index is applied to each new picture view.
  if (pictures) FExplorer->SetZoomIndex(FPictureZoomIndex);
  // Saved once shown: a folder list that cannot be saved keeps the new entry.
  if (added) FFoldersSaved.Run(this, [this] { FPage.Folders().SaveToFile(); });
}

void TFrameExplorerListView::ShowChosenList(const TExplorerHistItem& hist) {
  ShowList(hist);
  // Returns when ShowList did not land on the chosen folder (compared with a trailing slash, as
  // FPage holds it) or when the folder exists.
  if (!FExplorer || FPage.Folder() != WithTrailingSlash(hist.FolderName) || FExplorer->FolderExists()) return;
  // Told once: a click chooses its row twice, and a folder told gone is still so.
  if (FPage.Folder() == FFolderToldGone)
    FPage.Forget();
  else
    FolderGone();
}

// Only the first cache failure in this widget's life is told; the message is thrown inside
// RunGuarded.
void TFrameExplorerListView::CacheFailed(const std::string& message) {
  if (FCacheFailureShown) return;
  FCacheFailureShown = true;
  RunGuarded([&] { throw std::runtime_error(message); });
}

void TFrameExplorerListView::FolderGone() {
  FListViewConfig->LoadFromObject(nullptr);
  FPanelConfig->hide();
  // The name is copied before Forget, since the message needs it afterwards.
  const std::string folder = FPage.Folder();
  FFolderToldGone = folder;
  // Chosen again from the history, the folder is listed anew.
  FPage.Forget();
  RunGuarded([&] {
    throw std::runtime_error("表示していたフォルダが見つからないか監視できないため、一覧を空にしました: " + folder);
  });
}

void TFrameExplorerListView::ShowConfig(TExplorerFileItem* entry) {
  const int style = FPage.Style();
  // Only styles from esPicture to esAlias have a grid; any other style, or a null entry, leaves
  // the grid unchanged.
  if (!entry || style < esPicture || style > esAlias) return;
  PrepareExplorerConfig(*FListViewConfig, style, entry);
  if (!FPanelConfig->isVisible()) {
    FPanelConfig->show();
    // The splitter sits just above the grid.
    const int total = FSplitter->height() - kSplitterWidth;
    // E.g. a splitter 400 high gives 395 - 92 = 303 to the list; the max keeps at least 1 when the
    // splitter is shorter than the grid.
    FSplitter->setSizes({std::max(total - kConfigHeight, 1), kConfigHeight});
  }
}

void TFrameExplorerListView::ListClicked(TExplorerFileItem* entry) {
  if (!entry) return;
  // The grid follows the clicked entry before the owner hears of the click.
  ShowConfig(entry);
  if (OnListClick) OnListClick(this, entry);
}

void TFrameExplorerListView::DeleteHistItem(const std::string& histFolderName) {
  // The folder is forgotten even when the folder list cannot be saved.
  FFoldersSaved.Run(this, [&] { FPage.DeleteHistItem(histFolderName); });
}

}  // namespace p2
