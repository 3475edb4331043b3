/*
 * Builds the project page as a tool bar above a project list box and wires both to the list box's
 * own actions. SetProjects hands the project list to the frame and to the list box. ShowList then
 * clears the rows and refills them from that list. Button, row-removal and double-click handlers
 * each run inside RunGuarded, so a throw in one of them is caught there.
 */
#include "dialogue/ui/FrameSerifProject.h"

#include <QVBoxLayout>

#include "dialogue/ui/SerifToolBar.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameSerifProject::TFrameSerifProject(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolBar = new TToolbarCaptions(this);
  FillSerifToolBar(*FToolBar, FImages,
                   {{"追加", "", QStyle::SP_FileIcon},
                    {"複製", "表情データをコピー", QStyle::SP_FileDialogNewFolder},
                    {"削除", "表情データを削除", QStyle::SP_TrashIcon},
                    {"改名", "", QStyle::SP_FileDialogDetailedView},
                    {},
                    {"上へ", "上へ移動", QStyle::SP_ArrowUp},
                    {"下へ", "下へ移動", QStyle::SP_ArrowDown}});
  FListBox = new TProjectManagerListBox<TSerifProjectItem>(this);
  FListBox->SetItemHeight(24);
  layout->addWidget(FToolBar);
  layout->addWidget(FListBox, 1);
  FToolBar->OnButtonClick = [this](QObject*, int tag) {
    // A tag from 0 to 5 runs the action at that index in this array; any other tag does nothing.
    const std::function<void()> actions[] = {[this] { FListBox->ItemAdd(); },    [this] { FListBox->ItemCopy(); },
                                             [this] { FListBox->ItemDelete(); }, [this] { FListBox->ItemReName(); },
                                             [this] { FListBox->ItemUp(); },     [this] { FListBox->ItemDown(); }};
    if (tag >= 0 && tag < 6) RunGuarded(actions[tag]);
  };
  connect(FListBox->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
    if (OnProjectsRemoved) RunGuarded([this] { OnProjectsRemoved(this); });
  });
  connect(FListBox, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { OpenSelected(); }); });
}

void TFrameSerifProject::SetProjects(TSerifProjectList* projects) {
  FProjects = projects;
  FListBox->SetProjects(projects);
}

void TFrameSerifProject::ShowList() {
  FListBox->clear();
  if (!FProjects) return;
  for (int i = 0; i < FProjects->Count(); ++i) {
    TSerifProjectItem* project = FProjects->GetProjects(i);
    FListBox->AddRow(project->ProjectName, project);
  }
  // Only a non-empty list gets a selection; an empty one leaves no current row for OpenSelected.
  if (FListBox->count() > 0) FListBox->SetItemIndex(0);
}

void TFrameSerifProject::OpenSelected() {
  const int index = FListBox->ItemIndex();
  // A double-click is ignored when no row is current, when the row carries no project, or while
  // the list box is editing a row.
  if (index < 0 || !FListBox->RowObject(index) || FListBox->IsEditing()) return;
  if (OnProjectOpen) OnProjectOpen(this, index);
}

}  // namespace p2
