/*
 * Keeps a tab bar in step with a scene list, so that tab i always stands for scene i. ShowTab
 * rebuilds one tab per scene plus a last "+" tab, and the add, delete and move handlers change the
 * list and the tabs together. Tab changes made in code run under a QSignalBlocker. Selection is
 * reported only through SelectScene, whose FSelecting flag keeps OnSelectScene from re-entering
 * itself. The pop-up menu and the key bindings call the same handlers; OnChange follows each
 * change of the list, and OnSceneDeleting runs before a scene is freed.
 */
#include "dialogue/ui/FrameSerifSceneTab.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "dialogue/ui/SerifSceneTabRules.h"
#include "dialogue/ui/TabControlEdit.h"
#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/ListBoxRTTIEdit.h"

namespace p2 {

namespace {
// Caption of the last tab, which stands for no scene; choosing it adds one.
const QString kPlusTab = QStringLiteral("+");
}

TFrameSerifSceneTab::TFrameSerifSceneTab(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FCaption = new QLabel(QStringLiteral("シーン"), this);
  FCaption->setContentsMargins(4, 2, 4, 2);
  FTabs = new TTabControlEdit(this);
  layout->addWidget(FCaption);
  layout->addWidget(FTabs);

  FMenu = new QMenu(this);
  // Builds one menu entry; an entry given no action stays in the menu but is disabled.
  const auto add = [this](const char* caption, const QKeySequence& key, std::function<void()> action) {
    QAction* entry = FMenu->addAction(QString::fromUtf8(caption));
    entry->setShortcut(key);
    if (action)
      connect(entry, &QAction::triggered, this, std::move(action));
    else
      entry->setEnabled(false);
  };
  add("追加", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { SceneAdd(); });
  add("複製", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr);
  add("削除", QKeySequence(Qt::Key_Delete), [this] { SceneDelete(); });
  add("左に移動", QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { SceneMoveLeft(); });
  add("右に移動", QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { SceneMoveRight(); });
  FTabs->SetPopupMenu(FMenu);
  // The same keys are bound again in FShortcuts, which is handed to the tab control below.
  FShortcuts.Add(Qt::Key_D, ssCtrl, [this] { SceneAdd(); });
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { SceneDelete(); });
  FShortcuts.Add(Qt::Key_Left, ssCtrl, [this] { SceneMoveLeft(); });
  FShortcuts.Add(Qt::Key_Right, ssCtrl, [this] { SceneMoveRight(); });
  FTabs->SetShortcuts(&FShortcuts);

  auto* dialog = new TFormConfirmDialog(this);
  // The dialog is owned by this widget; a caller may replace Confirm, and SceneDelete skips asking
  // when it is empty.
  Confirm = [dialog](const std::string& caption) { return dialog->Execute(caption); };

  // A click may land on "+" and add a scene; a selection change reports real scenes only.
  FTabs->OnTabClick = [this](TTabControlEdit*) { TabChosen(); };
  FTabs->OnTabSelect = [this](TTabControlEdit*) {
    if (TSerifSceneItem* scene = SelectedScene()) SelectScene(scene);
  };
  // Renaming starts from the scene's name and writes the accepted text back; with no scene
  // selected the name is not touched.
  FTabs->OnEditStart = [this](TTabControlEdit*, std::string& text) {
    if (TSerifSceneItem* scene = SelectedScene()) text = scene->Name;
  };
  FTabs->OnEditOk = [this](TTabControlEdit*, const std::string& text) {
    if (TSerifSceneItem* scene = SelectedScene()) scene->Name = text;
  };
}

int TFrameSerifSceneTab::SceneTabCount() const { return FScenes ? FScenes->Count() : 0; }

TSerifSceneItem* TFrameSerifSceneTab::SelectedScene() const {
  const int index = FTabs->currentIndex();
  // Both bounds are checked because the last tab is "+": with 3 scenes and 4 tabs, index 3 gives
  // null.
  if (!FScenes || index < 0 || index >= FScenes->Count() || index >= FTabs->count() - 1) return nullptr;
  return FScenes->GetScenes(index);
}

void TFrameSerifSceneTab::ShowTab(TSerifSceneList* scenes) {
  FScenes = scenes;
  // Read before the tabs are cleared, so the same position can be selected again after the
  // rebuild.
  const int remembered = FTabs->currentIndex();
  // Blocked so the tabs removed and added here fire no selection events.
  const QSignalBlocker block(FTabs);
  FTabs->CancelEdit();
  while (FTabs->count() > 0) FTabs->removeTab(0);
  for (int i = 0; i < SceneTabCount(); ++i) FTabs->addTab(QString::fromStdString(FScenes->GetScenes(i)->Name));
  FTabs->addTab(kPlusTab);
  // The remembered scene tab, else the last scene ("+" alone stays unselected).
  const int sceneTabs = FTabs->count() - 1;
  // Example: remembered 5 with 3 scenes selects index 2; with no scenes sceneTabs - 1 is -1 and
  // nothing is selected.
  FTabs->setCurrentIndex(remembered >= 0 && remembered < sceneTabs ? remembered : sceneTabs - 1);
  show();
}

void TFrameSerifSceneTab::SelectScene(TSerifSceneItem* scene) {
  // A handler of OnSelectScene that changes the tab again starts no second report.
  if (FSelecting || !OnSelectScene) return;
  FSelecting = true;
  OnSelectScene(this, scene);
  FSelecting = false;
}

void TFrameSerifSceneTab::TabChosen() {
  if (!FScenes) return;
  // The last tab is "+": choosing it adds a scene and selects that instead.
  if (FTabs->currentIndex() == FTabs->count() - 1) {
    SceneAdd();
    return;
  }
  if (TSerifSceneItem* scene = SelectedScene()) SelectScene(scene);
}

void TFrameSerifSceneTab::SceneAdd() {
  if (!FScenes) return;
  // The new name comes from NextSceneName, given the last scene's name, or null when the list is
  // empty.
  const std::string* last = FScenes->Count() > 0 ? &FScenes->GetScenes(FScenes->Count() - 1)->Name : nullptr;
  const std::string name = NextSceneName(last);
  TSerifSceneItem* scene = FScenes->AddNew();
  scene->Name = name;
  const QSignalBlocker block(FTabs);
  // Inserted just before "+", at the new scene's index Count() - 1.
  FTabs->insertTab(FScenes->Count() - 1, QString::fromStdString(name));
  FTabs->setCurrentIndex(FScenes->Count() - 1);
  SelectScene(scene);
  if (OnChange) OnChange(this);
}

void TFrameSerifSceneTab::SceneDelete() {
  // Nothing is deleted while a tab caption is being edited.
  if (!FScenes || FTabs->Editing()) return;
  TSerifSceneItem* scene = SelectedScene();
  // The last remaining scene is never deleted.
  if (!scene || FScenes->Count() <= 1) return;
  if (Confirm && Confirm(kDeleteQuestion) != mrOk) return;
  const int index = FScenes->IndexOf(scene);
  const int next = SceneIndexAfterDelete(index, FScenes->Count());
  {
    const QSignalBlocker block(FTabs);
    // Select the neighbour first so the frames never show the freed scene.
    FTabs->setCurrentIndex(next < index ? next : index + 1);
    // The tab goes first, and OnSceneDeleting lets other lists drop the scene while it is still
    // valid, before Delete frees it.
    FTabs->DeleteTab(index);
    if (OnSceneDeleting) OnSceneDeleting(scene);
    FScenes->Delete(index);
    // Indexes have shifted after the removal, so `next` is applied to the new positions.
    FTabs->setCurrentIndex(next);
  }
  if (OnChange) OnChange(this);
  // Reported after the signals are unblocked, so listeners see the scene that is now current.
  SelectScene(SelectedScene());
}

void TFrameSerifSceneTab::SceneMoveLeft() {
  TSerifSceneItem* scene = SelectedScene();
  if (!scene) return;
  const int index = FScenes->IndexOf(scene);
  // The first scene cannot move left; only scene tabs are swapped, so "+" stays last.
  if (index <= 0) return;
  FScenes->Exchange(index, index - 1);
  const QSignalBlocker block(FTabs);
  FTabs->moveTab(index, index - 1);
  FTabs->setCurrentIndex(index - 1);
  if (OnChange) OnChange(this);
}

void TFrameSerifSceneTab::SceneMoveRight() {
  TSerifSceneItem* scene = SelectedScene();
  if (!scene) return;
  const int index = FScenes->IndexOf(scene);
  // The last scene cannot move right past "+".
  if (index >= FScenes->Count() - 1) return;
  FScenes->Exchange(index, index + 1);
  const QSignalBlocker block(FTabs);
  FTabs->moveTab(index, index + 1);
  FTabs->setCurrentIndex(index + 1);
  if (OnChange) OnChange(this);
}

}  // namespace p2
