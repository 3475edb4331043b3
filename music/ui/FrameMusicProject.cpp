/*
 * Builds the project list page: a tool bar above a list box of projects, where each button and the
 * double click either acts on the list box directly or hands the selected index to a callback set
 * by the owner. The tool bar is rebuilt whenever the "開く" button's visibility changes, and
 * ShowList must follow SetProjects to fill the rows.
 */
#include "music/ui/FrameMusicProject.h"

#include <QVBoxLayout>

#include "foundation/ui/UiErrorBoundary.h"
#include "music/ui/MusicToolBar.h"
#include "music/ui/MusicToolIcons.h"

namespace p2 {

TFrameMusicProject::TFrameMusicProject(QWidget* parent) : QWidget(parent) {
  FToolBar = new TMusicToolBar(this);
  FListBox = new TProjectManagerListBox<TMusicProjectItem>(this);
  FListBox->SetItemHeight(24);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar);
  layout->addWidget(FListBox, 1);
  // A double click with no selected row, or with no OnProjectOpen set, does nothing; the callback
  // runs inside RunGuarded rather than straight from the signal.
  connect(FListBox, &QListWidget::itemDoubleClicked, this, [this] {
    RunGuarded([this] {
      if (ItemIndex() >= 0 && OnProjectOpen) OnProjectOpen(this, ItemIndex());
    });
  });
  BuildToolBar();
}

void TFrameMusicProject::BuildToolBar() {
  std::vector<TMusicToolButton> buttons;
  // "開く" is added first only while FViewFileOpenIcon is set, so showing it shifts every later
  // button along by one place.
  if (FViewFileOpenIcon)
    buttons.push_back({"tbFileOpen", "開く", miOpen, "音楽ファイルを開く", [this] {
                         if (OnFileOpenClick) OnFileOpenClick(this);
                       }});
  buttons.push_back({"tbCopyOpen", "音楽", miMusic, "音楽ファイルを再設定して開く", [this] {
                       if (OnFileCopyOpenClick) OnFileCopyOpenClick(this);
                     }});
  // "追加" (tsAdd) stays hidden: new projects come from music files.
  buttons.push_back({"tbCopy", "複製", miCopy, "プロジェクトをコピー", [this] { FListBox->ItemCopy(); }});
  buttons.push_back({"tbDelete", "削除", miDelete, "プロジェクトを削除", [this] { FListBox->ItemDelete(); }});
  buttons.push_back({"tbReLoad", "再読", miReload, "音楽ファイルを再読み込み", [this] {
                       // "再読" passes the selected index to OnProjectDeleteIni and does nothing
                       // without a selection or a callback.
                       if (ItemIndex() >= 0 && OnProjectDeleteIni) OnProjectDeleteIni(this, ItemIndex());
                     }});
  buttons.push_back({"tbReName", "改名", miRename, "プロジェクト名を変更", [this] { FListBox->ItemReName(); }});
  // Two default-constructed entries sit between the rename button and the move buttons.
  buttons.push_back({});
  buttons.push_back({});
  buttons.push_back({"tbUp", "上へ", miUp, "上へ移動", [this] { FListBox->ItemUp(); }});
  buttons.push_back({"tbDown", "下へ", miDown, "下へ移動", [this] { FListBox->ItemDown(); }});
  FToolBar->SetButtons(buttons);
}

void TFrameMusicProject::SetProjects(TMusicProjectList* projects) {
  FProjects = projects;
  FListBox->SetProjects(projects);
}

void TFrameMusicProject::SetViewFileOpenIcon(bool view) {
  // Skips the rebuild when the setting does not change.
  if (view == FViewFileOpenIcon) return;
  FViewFileOpenIcon = view;
  BuildToolBar();
}

void TFrameMusicProject::ShowList() {
  FListBox->clear();
  if (!FProjects) return;
  for (int i = 0; i < FProjects->Count(); ++i) FListBox->AddRow(FProjects->Items(i)->ProjectName, FProjects->Items(i));
  // Selects the first row only when a row was added, so an empty list or a null FProjects leaves
  // nothing selected.
  if (FListBox->count() > 0) FListBox->SetItemIndex(0);
}

}  // namespace p2
