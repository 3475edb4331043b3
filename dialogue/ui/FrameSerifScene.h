#pragma once
// The "セリフ" page: the project's scenes as tabs above the cards of the
// selected scene.

#include <QWidget>

#include <functional>
#include <string>

#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"

namespace p2 {

class TFrameSerifSceneMsg;
class TFrameSerifSceneTab;

class TFrameSerifScene : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TFrameSerifScene* sender)>;

  explicit TFrameSerifScene(QWidget* parent = nullptr);

  // Binds the project; a project without scenes gets "01", saved at once.
  void ShowList(const std::string& projectFolder, TSerifSceneList* scenes, TSerifCharaList* charas,
                TSerifWatcherList* watchers, TSerifConfigItem* config);
  void View();
  void SetLinePosition(int lineIndex);
  // Appends analysed messages to the selected scene (a new scene when the
  // project has none), all or none: see TFrameSerifSceneMsg::AddList.
  bool AddsMsg(const TSerifSceneMsgList& msgs, const std::function<bool()>& store = nullptr);
  void SetAutoSend(bool on);

  // The scene shown; null once it has left the scene list.
  TSerifSceneItem* SelectScene() const;
  TFrameSerifSceneTab* SceneTab() const { return FSceneTab; }
  TFrameSerifSceneMsg* SceneMsg() const { return FSceneMsg; }

  TNotifyEvent OnChange;
  TNotifyEvent OnCharaChange;
  std::function<void(const std::string& message)> OnSendError;
  // A message is about to be freed (deleted, or with its scene).
  std::function<void(const TSerifSceneMsgItem* msg)> OnMsgDeleting;

 private:
  void SceneDeleting(TSerifSceneItem* scene);
  void ShowScene(TSerifSceneItem* scene);

  TFrameSerifSceneTab* FSceneTab = nullptr;
  TFrameSerifSceneMsg* FSceneMsg = nullptr;
  std::string FProjectFolder;
  TSerifSceneList* FScenes = nullptr;
  TSerifCharaList* FCharas = nullptr;
  TSerifWatcherList* FWatchers = nullptr;
  TSerifConfigItem* FConfig = nullptr;
  TSerifSceneItem* FSelectScene = nullptr;
};

}  // namespace p2
