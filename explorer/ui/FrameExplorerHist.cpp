/*
 * Builds the history page and keeps its rows, tool bar and four kind buttons in step with a
 * history list it does not own. Clicks and key presses go through RunGuarded into private
 * handlers, which change the history through MoveExplorerHist or DeleteExplorerHist, save it
 * through the once-reported save, and then tell the window by the On… callbacks. FQuietRows is set
 * around every row change the frame makes itself, so only the user's row changes reach
 * CurrentRowChanged. When that suppresses a change the user still needs to see, ItemDelete fires
 * OnListClick itself.
 */
#include "explorer/ui/FrameExplorerHist.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "explorer/ExplorerFileList.h"
#include "explorer/ExplorerHistPage.h"
#include "explorer/ui/ExplorerIcons.h"
#include "explorer/ui/ExplorerToolBar.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

constexpr int kKindIconSide = 24;

// QFileDialog returns an empty string when the user cancels, and FolderOpen then fires nothing.
std::string AskFolder(QWidget* parent, const std::string& startFolder) {
  const QString folder =
      QFileDialog::getExistingDirectory(parent, QStringLiteral("フォルダの選択"), QString::fromStdString(startFolder));
  return folder.toStdString();
}

}  // namespace

TFrameExplorerHist::TFrameExplorerHist(QWidget* parent) : QWidget(parent), DlgOpen(AskFolder) {
  FImageListType.SetSize(kKindIconSide, kKindIconSide);
  // Only these three kinds get an icon in the rows' image list; the normal kind has none there.
  for (TExplorerIcon icon : {TExplorerIcon::Picture, TExplorerIcon::Sound, TExplorerIcon::Alias})
    FImageListType.Add(ExplorerIcon(icon, kKindIconSide));

  FToolBar = NewExplorerToolBar(this);
  // An empty hint makes AddExplorerButton fall back to the caption as the tool tip.
  FOpen = AddExplorerButton(FToolBar, "開く", "", ExplorerIcon(TExplorerIcon::Open, 32));
  FDelete = AddExplorerButton(FToolBar, "削除", "履歴から削除", ExplorerIcon(TExplorerIcon::Delete, 32));
  FUp = AddExplorerButton(FToolBar, "上へ", "上へ移動", ExplorerIcon(TExplorerIcon::Up, 32));
  FDown = AddExplorerButton(FToolBar, "下へ", "下へ移動", ExplorerIcon(TExplorerIcon::Down, 32));
  FToolBar->addSeparator();
  const std::array<std::pair<int, TExplorerIcon>, 4> kinds = {{{esNormal, TExplorerIcon::Normal},
                                                               {esAlias, TExplorerIcon::Alias},
                                                               {esSound, TExplorerIcon::Sound},
                                                               {esPicture, TExplorerIcon::Picture}}};
  const std::array<const char*, 4> captions = {"一般", "Alias", "音声", "画像"};
  for (size_t i = 0; i < kinds.size(); ++i) {
    QToolButton* button = AddExplorerButton(FToolBar, captions[i], "", ExplorerIcon(kinds[i].second, 32));
    button->setCheckable(true);
    const int style = kinds[i].first;
    FStyleButtons[static_cast<size_t>(style)] = button;
    connect(button, &QToolButton::clicked, this, [this, style] { RunGuarded([&] { StyleClicked(style); }); });
  }
  connect(FOpen, &QToolButton::clicked, this, [this] { RunGuarded([this] { FolderOpen(); }); });
  connect(FDelete, &QToolButton::clicked, this, [this] { RunGuarded([this] { ItemDelete(); }); });
  connect(FUp, &QToolButton::clicked, this, [this] { RunGuarded([this] { ItemUp(); }); });
  connect(FDown, &QToolButton::clicked, this, [this] { RunGuarded([this] { ItemDown(); }); });

  FListBox = new TListBoxExplorerHist(this);
  FListBox->SetImages(&FImageListType);
  FListBox->installEventFilter(this);
  connect(FListBox, &QAbstractItemView::clicked, this, [this] { RunGuarded([this] { ListClicked(); }); });
  connect(FListBox, &QListWidget::currentRowChanged, this,
          [this](int row) { RunGuarded([&] { CurrentRowChanged(row); }); });
  connect(FListBox, &QAbstractItemView::doubleClicked, this,
          [this] { RunGuarded([this] { FListBox->BeginEdit(FListBox->ItemIndex()); }); });
  // A renamed row saves at once. It is skipped when the frame has no history yet.
  FListBox->OnEdited = [this](TListBoxEdit*, int index, std::string& text) {
    TExplorerHistItem* hist = FListBox->Hist(index);
    if (!hist || !FHists) return;
    hist->Name = text;
    SaveHists();
  };

  FShortCut.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortCut.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  // Delete needs no modifier. eventFilter only dispatches while no row is being edited, so the key
  // still deletes text in the editor.
  FShortCut.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar);
  layout->addWidget(FListBox, 1);
}

TFrameExplorerHist::~TFrameExplorerHist() {
  FListBox->removeEventFilter(this);
  // The rows go with the list after this frame: their changes are no clicks.
  FListBox->disconnect(this);
}

QToolButton* TFrameExplorerHist::StyleButton(int style) const {
  // Any style outside 0 to 3 gives nullptr, not an out-of-range read.
  return style >= 0 && style < static_cast<int>(FStyleButtons.size()) ? FStyleButtons[static_cast<size_t>(style)]
                                                                      : nullptr;
}

int TFrameExplorerHist::CheckedStyle() const {
  for (size_t i = 0; i < FStyleButtons.size(); ++i)
    if (FStyleButtons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void TFrameExplorerHist::CheckStyle(int style) {
  // A style of -1 unchecks all four buttons.
  for (size_t i = 0; i < FStyleButtons.size(); ++i) FStyleButtons[i]->setChecked(static_cast<int>(i) == style);
}

TExplorerHistItem* TFrameExplorerHist::Selected() const { return FListBox->Hist(FListBox->ItemIndex()); }

void TFrameExplorerHist::ShowList(TExplorerHistList* hists) {
  QScopedValueRollback quiet(FQuietRows, true);
  FHists = hists;
  FListBox->clear();
  // A null history leaves the rows empty and the kind buttons as they were.
  if (!FHists) return;
  for (const auto& hist : *FHists) FListBox->AddRow(LastPathComponent(hist->Name), hist.get());
  // The quiet flag keeps this selection of row 0 from firing OnListClick.
  FListBox->SetItemIndex(FHists->Count() > 0 ? 0 : -1);
  CheckStyle(FHists->Count() > 0 ? FHists->GetHists(0)->Style : -1);
}

void TFrameExplorerHist::SetSelectFolder(const std::string& folderName) {
  QScopedValueRollback quiet(FQuietRows, true);
  for (int row = 0; row < FListBox->count(); ++row) {
    const TExplorerHistItem* hist = FListBox->Hist(row);
    // The match is exact string equality. A folder with no row changes nothing.
    if (hist && hist->FolderName == folderName) {
      FListBox->SetItemIndex(row);
      FListBox->scrollToItem(FListBox->item(row));
      CheckStyle(hist->Style);
      return;
    }
  }
}

void TFrameExplorerHist::ViewList() { FListBox->viewport()->update(); }

void TFrameExplorerHist::SaveHists() {
  // A history with no file name is changed in memory only.
  if (FHists && !FHists->Filename.empty()) RunHistsSave([this] { FHists->SaveToFile(); });
}

void TFrameExplorerHist::RunHistsSave(const std::function<void()>& step) { FHistsSaved.Run(this, step); }

void TFrameExplorerHist::ItemUp() { Move(-1); }
void TFrameExplorerHist::ItemDown() { Move(1); }

void TFrameExplorerHist::Move(int delta) {
  if (!FHists) return;
  const int index = FListBox->ItemIndex();
  const int moved = MoveExplorerHist(*FHists, index, delta);
  // A negative result means the entry cannot move that way; the rows and the file stay untouched.
  if (moved < 0) return;
  {
    QScopedValueRollback quiet(FQuietRows, true);
    FListBox->ExchangeRows(index, moved);
    FListBox->SetItemIndex(moved);
    FListBox->scrollToItem(FListBox->item(moved));
  }
  // Saved after the quiet scope, so the rows already show the new order when a save failure is
  // reported.
  SaveHists();
}

void TFrameExplorerHist::ItemDelete() {
  TExplorerHistItem* hist = Selected();
  // The last entry can never be deleted, so the history never becomes empty from here.
  if (!hist || !FHists || FHists->Count() <= 1) return;
  const int index = FListBox->ItemIndex();
  const std::string folder = hist->FolderName;
  // The window is told while the entry still exists. The name is copied first so it outlives the
  // deleted item.
  if (OnListDelete) OnListDelete(this, folder);
  {
    QScopedValueRollback quiet(FQuietRows, true);
    FListBox->DeleteRow(index);
    const int next = DeleteExplorerHist(*FHists, index);
    FListBox->SetItemIndex(next);
  }
  SaveHists();
  // The row that follows the deleted one was chosen quietly, so its folder is shown explicitly
  // here.
  if (TExplorerHistItem* shown = Selected()) {
    CheckStyle(shown->Style);
    if (OnListClick) OnListClick(this, shown->FolderName);
  }
}

// A click on the row that is already current changes no row. This handler shows its folder again
// all the same.
void TFrameExplorerHist::ListClicked() {
  TExplorerHistItem* hist = Selected();
  if (!hist) return;
  CheckStyle(hist->Style);
  if (OnListClick) OnListClick(this, hist->FolderName);
}

void TFrameExplorerHist::CurrentRowChanged(int row) {
  if (FQuietRows) return;
  TExplorerHistItem* hist = FListBox->Hist(row);
  if (!hist) return;
  CheckStyle(hist->Style);
  if (OnListClick) OnListClick(this, hist->FolderName);
}

void TFrameExplorerHist::StyleClicked(int style) {
  TExplorerHistItem* hist = Selected();
  if (!hist) {
    // Without a folder the click changes nothing.
    StyleButton(style)->setChecked(!StyleButton(style)->isChecked());
    return;
  }
  hist->Style = style;
  // This re-checks the button even when the click had unchecked the kind that was already set.
  CheckStyle(style);
  if (OnStyleChange) OnStyleChange(this, hist->FolderName, style);
}

void TFrameExplorerHist::FolderOpen() {
  // DlgOpen is public and can be replaced; when it is empty the button does nothing.
  if (!DlgOpen) return;
  // The dialog starts in the folder the page shows.
  const TExplorerHistItem* shown = Selected();
  const std::string folder = DlgOpen(this, shown ? shown->FolderName : std::string());
  if (!folder.empty() && OnFolderOpen) OnFolderOpen(this, folder);
}

bool TFrameExplorerHist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FListBox && event->type() == QEvent::KeyPress && !FListBox->IsEditing()) {
    bool handled = false;
    RunGuarded([&] { handled = DispatchShortcut(FShortCut, *static_cast<QKeyEvent*>(event)); });
    // Only a key that a shortcut handled is consumed; every other key reaches the list box.
    if (handled) return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace p2
