/*
 * Stacks the scene tabs above the card list of one scene and passes their events up through this
 * frame's own callbacks. Choosing a tab shows that scene's messages in the card list. ShowList
 * binds a project and gives it a first scene when it has none. The shown scene is kept in
 * FSelectScene, which View, SetLinePosition and AddsMsg read again from the tab bar or check
 * against the scene list before using it.
 */
#include "dialogue/ui/FrameSerifScene.h"

#include <QVBoxLayout>

#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifSceneTab.h"
#include "dialogue/ui/SerifSceneTabRules.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameSerifScene::TFrameSerifScene(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FSceneTab = new TFrameSerifSceneTab(this);
  FSceneMsg = new TFrameSerifSceneMsg(this);
  layout->addWidget(FSceneTab);
  layout->addWidget(FSceneMsg, 1);
  FSceneTab->OnSelectScene = [this](TFrameSerifSceneTab*, TSerifSceneItem* scene) { ShowScene(scene); };
  FSceneTab->OnChange = [this](TFrameSerifSceneTab*) {
    if (OnChange) OnChange(this);
  };
  FSceneMsg->OnChange = [this](TFrameSerifSceneMsg*) {
    if (OnChange) OnChange(this);
  };
  FSceneMsg->OnCharaChange = [this](TFrameSerifSceneMsg*) {
    if (OnCharaChange) OnCharaChange(this);
  };
  FSceneMsg->OnSendError = [this](const std::string& message) {
    if (OnSendError) OnSendError(message);
  };
  FSceneMsg->OnMsgDeleting = [this](const TSerifSceneMsgItem* msg) {
    if (OnMsgDeleting) OnMsgDeleting(msg);
  };
  FSceneTab->OnSceneDeleting = [this](TSerifSceneItem* scene) { SceneDeleting(scene); };
}

// The messages of a deleted scene leave every list before they are freed.
void TFrameSerifScene::SceneDeleting(TSerifSceneItem* scene) {
  // When the deleted scene is the one shown, the card list is emptied first so it no longer points
  // at messages about to be freed; each message is then reported.
  if (scene == FSelectScene) FSceneMsg->ShowList(FProjectFolder, nullptr, FCharas, FConfig);
  if (OnMsgDeleting)
    for (const auto& msg : scene->Msgs()) OnMsgDeleting(msg.get());
}

TSerifSceneItem* TFrameSerifScene::SelectScene() const {
  // FSelectScene can outlive its scene, so it only counts while the scene list still holds it.
  if (!FScenes || !FSelectScene || FScenes->IndexOf(FSelectScene) < 0) return nullptr;
  return FSelectScene;
}

void TFrameSerifScene::ShowScene(TSerifSceneItem* scene) {
  FSelectScene = scene;
  FSceneMsg->ShowList(FProjectFolder, scene ? &scene->Msgs() : nullptr, FCharas, FConfig);
}

void TFrameSerifScene::ShowList(const std::string& projectFolder, TSerifSceneList* scenes, TSerifCharaList* charas,
                                TSerifWatcherList* watchers, TSerifConfigItem* config) {
  FProjectFolder = projectFolder;
  FScenes = scenes;
  FCharas = charas;
  FWatchers = watchers;
  FConfig = config;
  // The old selection is dropped before the tabs are rebuilt, so SelectScene gives null until
  // ShowScene sets it again.
  FSelectScene = nullptr;
  const bool added = FScenes && FScenes->Count() == 0;
  // An empty scene list gets a scene named by NextSceneName(nullptr) before the tabs are built.
  if (added) FScenes->AddNew()->Name = NextSceneName(nullptr);
  FSceneTab->ShowTab(FScenes);
  ShowScene(FSceneTab->SelectedScene());
  // Saved once shown: a scene list that cannot be saved keeps its first
  // scene, and the pages opened with it go on; the failure is reported.
  if (added) RunGuarded([this] { FScenes->SaveToFile(); });
}

void TFrameSerifScene::View() {
  FSelectScene = FSceneTab->SelectedScene();
  if (FSelectScene) ShowScene(FSelectScene);
}

void TFrameSerifScene::SetLinePosition(int lineIndex) {
  FSelectScene = FSceneTab->SelectedScene();
  if (FSelectScene) FSelectScene->Msgs().SetLinePosition(lineIndex);
}

bool TFrameSerifScene::AddsMsg(const TSerifSceneMsgList& msgs, const std::function<bool()>& store) {
  if (!FScenes) return false;
  if (!SelectScene()) {
    // When the shown scene has gone, the tabs are rebuilt and their selection is shown; a scene is
    // added only when none is left.
    if (FScenes->Count() == 0) FScenes->AddNew()->Name = NextSceneName(nullptr);
    FSceneTab->ShowTab(FScenes);
    ShowScene(FSceneTab->SelectedScene());
  }
  // Returns false when no scene could be selected or when the card list refused the messages.
  return SelectScene() && FSceneMsg->AddList(msgs, store);
}

void TFrameSerifScene::SetAutoSend(bool on) { FSceneMsg->SetAutoSend(on); }

}  // namespace p2
