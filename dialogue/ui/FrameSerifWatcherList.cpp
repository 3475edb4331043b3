/*
 * Lists the watchers by name and edits the selected one in a property grid. ShowList rebuilds the
 * list and shows the first entry; ShowWatcher records its index and its folder, the last accepted
 * value that Edited can restore. Each grid change runs Edited, which corrects the delay and the
 * folder, refreshes the grid and the list caption, reports through OnChange and then saves the
 * list. SerifFolderInside compares normalised paths.
 */
#include "dialogue/ui/FrameSerifWatcherList.h"

#include <QVBoxLayout>

#include <cmath>

#include "dialogue/ui/SerifPropertyGrid.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListBoxEx.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

bool SerifFolderInside(const std::string& folder, const std::string& parent) {
  if (folder.empty() || parent.empty()) return false;
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
  // folder not yet created can still be compared.
  std::string inner = PathToUtf8(fs::weakly_canonical(PathFromUtf8(folder), error));
  std::string outer = PathToUtf8(fs::weakly_canonical(PathFromUtf8(parent), error));
  while (inner.size() > 1 && inner.back() == '/') inner.pop_back();
  while (outer.size() > 1 && outer.back() == '/') outer.pop_back();
  // The appended "/" keeps a sibling sharing the prefix apart: "C:/data2" is not inside "C:/data".
  return inner == outer || StartsWith(inner, outer + "/");
}

TFrameSerifWatcherList::TFrameSerifWatcherList(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FListBox = new TListBoxExColor(this);
  FListBox->SetItemHeight(24);
  FListBox->SetEditDisabled(true);
  FListBox->setMaximumHeight(120);
  FGrid = MakeSerifGrid(
      this, {{"Name", "名称", "監視フォルダごとに分けるときの名称※将来", 0xf0caa6, CellEditorId::Text},
             {"Folder", "監視フォルダ", "音声合成ソフトが出力するフォルダ", 0xc0dcc0, CellEditorId::Folder},
             {"DelaySec", "出力待ち時間(秒)", "出力が落ち着くまでの待ち時間(秒)", 0xcbc0ff, CellEditorId::Text}});
  FGrid->SetFixedWidth(120);  // "出力待ち時間(秒)" does not fit in 100 pixels here
  layout->addWidget(FListBox);
  layout->addWidget(FGrid, 1);
  FListBox->OnListClick = [this](TListBoxEx*) { ShowWatcher(FListBox->ItemIndex()); };
  FGrid->OnDataChange = [this](TListViewRTTI*) { RunGuarded([this] { Edited(); }); };
}

TSerifWatcherItem* TFrameSerifWatcherList::Shown() const {
  if (!FWatchers || FShownIndex < 0 || FShownIndex >= FWatchers->Count()) return nullptr;
  return FWatchers->GetWatchers(FShownIndex);
}

void TFrameSerifWatcherList::ShowList(TSerifWatcherList* watchers) {
  FWatchers = watchers;
  FListBox->clear();
  // Reset and the grid emptied before the new list is bound, so an old index never reaches Edited.
  FShownIndex = -1;
  FGrid->LoadFromObject(nullptr);
  if (!FWatchers) return;
  for (const auto& watcher : *FWatchers) FListBox->addItem(QString::fromStdString(watcher->Name));
  if (FWatchers->Count() > 0) {
    FListBox->SetItemIndex(0);
    ShowWatcher(0);
  }
}

void TFrameSerifWatcherList::ShowWatcher(int index) {
  if (!FWatchers || index < 0 || index >= FWatchers->Count()) return;
  FShownIndex = index;
  // Kept so that a refused folder edit can be put back.
  FShownFolder = FWatchers->GetWatchers(index)->Folder;
  FGrid->LoadFromObject(FWatchers->GetWatchers(index));
}

void TFrameSerifWatcherList::Edited() {
  TSerifWatcherItem* watcher = Shown();
  if (!watcher) return;
  FLastCorrection.clear();
  // A NaN, an infinite or a too small delay is raised to the minimum.
  if (!std::isfinite(watcher->DelaySec) || watcher->DelaySec < TSerifWatcherItem::kMinDelaySec) {
    watcher->DelaySec = TSerifWatcherItem::kMinDelaySec;
    FLastCorrection = "出力待ち時間は0.1秒以上です";
  }
  // A folder inside the data folder goes back to the last accepted one; with no data folder set
  // nothing is refused, as an empty parent gives false.
  if (SerifFolderInside(watcher->Folder, FDataFolder)) {
    watcher->Folder = FShownFolder;
    FLastCorrection = "データフォルダ内のフォルダは監視できません";
  }
  FShownFolder = watcher->Folder;
  FGrid->Refresh();
  // The list caption follows a renamed watcher.
  if (QListWidgetItem* row = FListBox->item(FShownIndex)) row->setText(QString::fromStdString(watcher->Name));
  // Watching stops and the window says why an edit was changed also when
  // the list cannot be saved: it keeps the edit, and the failure is reported.
  if (OnChange) OnChange(this);
  FWatchers->SaveToFile();
}

}  // namespace p2
