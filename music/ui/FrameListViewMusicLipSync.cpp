/*
 * Shows a lip-sync entry list under a tool bar and reports the current entry through OnListClick
 * when the row changes, when a row is clicked, after a delete and at the end of ShowList. ShowList
 * keeps the list pointer and fills the list box with its signals blocked. It then selects the
 * first entry and fires the report once itself, so the listener sees a single, settled selection.
 * A drag from the list writes the selected entry, with the file name given by SetMusicFileName,
 * into the alias manager and offers the alias file it saves.
 */
#include "music/ui/FrameListViewMusicLipSync.h"

#include <QVBoxLayout>

#include "editor/AliasManager.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/AliasManagerScriptSong.h"
#include "music/MusicLipSyncPage.h"
#include "music/ui/MusicToolBar.h"
#include "music/ui/MusicToolIcons.h"

namespace p2 {

TFrameListViewMusicLipSync::TFrameListViewMusicLipSync(QWidget* parent) : QWidget(parent) {
  FToolBar = new TMusicToolBar(this);
  FListBox = new TListBoxRTTIEditColor<TMusicLipSyncItem>(this);
  FListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FListBox->SetItemHeight(24);
  FListBox->SetMinItemCount(1);
  FListBox->SetDefaultCaption(kLipSyncNewCaption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar);
  layout->addWidget(FListBox, 1);

  FToolBar->SetButtons({
      {"tnNew", "新規", miNew, "", [this] { FListBox->ItemNew(); }},
      {"tbCopy", "コピー", miCopy, "", [this] { FListBox->ItemCopy(); }},
      {"tbDelete", "削除", miDelete, "削除する",
       [this] {
         FListBox->ItemDelete();
         // The report after a delete reaches the listener even when the removal leaves the current
         // row number unchanged, which raises no currentRowChanged.
         FireListClick();
       }},
      {},
      {"tbUp", "上へ", miUp, "上へ移動", [this] { FListBox->ItemUp(); }},
      {"tbDown", "下へ", miDown, "下へ移動", [this] { FListBox->ItemDown(); }},
  });
  // The selection follows every change of the current row (clicks, keys,
  // deletions), so the settings never show an entry that is gone.
  connect(FListBox, &QListWidget::currentRowChanged, this, [this] { RunGuarded([this] { FireListClick(); }); });
  // A click on the row that is already current raises no currentRowChanged, so clicks report as
  // well; a click that also moves the row reports twice.
  connect(FListBox, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { FireListClick(); }); });

  FDrag = new TDragShellFile(this);
  FDrag->OnDragRequest = [this](TDragShellFile*, std::vector<std::string>& files) { files = DragFiles(); };
  FDrag->Attach(FListBox);
}

void TFrameListViewMusicLipSync::SetItemIndex(int index) { FListBox->SetItemIndex(index); }

void TFrameListViewMusicLipSync::ShowList(TMusicLipSyncList* lipSyncs) {
  FLipSyncs = lipSyncs;
  {
    // Blocked so that filling the list sends no report before the first entry is selected; the
    // single FireListClick at the end covers both steps.
    const QSignalBlocker blocker(FListBox);
    FListBox->ShowList(lipSyncs);
  }
  // A null or empty list leaves no row selected, so the report that follows carries a null entry.
  if (lipSyncs && lipSyncs->Count() > 0) {
    const QSignalBlocker blocker(FListBox);
    FListBox->SetItemIndex(0);
  }
  FireListClick();
}

TMusicLipSyncItem* TFrameListViewMusicLipSync::Selected() const {
  const int index = FListBox->ItemIndex();
  // A negative ItemIndex means no row is current.
  if (index < 0) return nullptr;
  return static_cast<TMusicLipSyncItem*>(FListBox->RowObject(index));
}

std::vector<std::string> TFrameListViewMusicLipSync::DragFiles() {
  TMusicLipSyncItem* entry = Selected();
  if (!entry) return {};
  TAliasManager& writer = AliasManager();
  // Clearing first drops any objects left in the same manager by an earlier use, so the saved
  // alias holds only this entry's song object.
  writer.Clear();
  TAliasManagerScriptSong* song = writer.Add<TAliasManagerScriptSong>();
  song->FileName = FMusicFileName;
  song->LipSync = entry;
  // The alias file is written before the drag proceeds, and the drag offers only that one path.
  writer.SaveToAlias();
  return {writer.FileName};
}

void TFrameListViewMusicLipSync::FireListClick() {
  if (OnListClick) OnListClick(this, Selected());
}

}  // namespace p2
