#pragma once
// The scene tabs of the dialogue page: one tab per scene in list order and a
// final "+" that adds a scene; captions are renamed in place; a menu adds,
// deletes and moves scenes.

#include <QWidget>

#include <functional>
#include <string>

#include "dialogue/SerifSceneList.h"
#include "foundation/ui/ShortcutAction.h"

class QLabel;
class QMenu;
class QAction;

namespace p2 {

class TTabControlEdit;

class TFrameSerifSceneTab : public QWidget {
  Q_OBJECT

 public:
  using TSelectSceneEvent = std::function<void(TFrameSerifSceneTab* sender, TSerifSceneItem* scene)>;
  using TNotifyEvent = std::function<void(TFrameSerifSceneTab* sender)>;

  explicit TFrameSerifSceneTab(QWidget* parent = nullptr);

  void ShowTab(TSerifSceneList* scenes);
  // The scene of the selected tab; null on "+" or without a selection.
  TSerifSceneItem* SelectedScene() const;

  void SceneAdd();
  void SceneDelete();
  void SceneMoveLeft();
  void SceneMoveRight();

  TTabControlEdit* Tabs() const { return FTabs; }
  QMenu* Menu() const { return FMenu; }
  // Asked before a scene is deleted; answers mrOk or mrCancel.
  std::function<int(const std::string& caption)> Confirm;

  TSelectSceneEvent OnSelectScene;
  TNotifyEvent OnChange;
  // A scene is about to be freed with its messages.
  std::function<void(TSerifSceneItem* scene)> OnSceneDeleting;

 private:
  void SelectScene(TSerifSceneItem* scene);
  void TabChosen();
  int SceneTabCount() const;

  QLabel* FCaption = nullptr;
  TTabControlEdit* FTabs = nullptr;
  QMenu* FMenu = nullptr;
  TShortcutAction FShortcuts;
  TSerifSceneList* FScenes = nullptr;
  bool FSelecting = false;
};

}  // namespace p2
