#pragma once
// The dialogue tool's window: pages switched by a tool bar (projects,
// scenario, dialogue, correction, cast, watchers, settings, display), the
// watch monitor, opening projects, the watch → analyse → store pipeline, and
// the notification-area icon that keeps the tool alive while watching.

#include <QWidget>

#include <map>
#include <memory>
#include <string>

#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifProject.h"
#include "dialogue/SerifScenario.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"
#include "foundation/FormBounds.h"

class QAction;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

namespace p2 {

class TFrameSerifAlias;
class TFrameSerifCharaList;
class TFrameSerifConfig;
class TFrameSerifEdit;
class TFrameSerifProject;
class TFrameSerifScenario;
class TFrameSerifScene;
class TFrameSerifWatcher;
class TFrameSerifWatcherList;
class TToolBarPanelManager;

enum TSerifPage { spProject, spScenario, spScene, spEdit, spChara, spWatchers, spConfig, spAlias, spPageCount };

class TFormSerif : public QWidget {
  Q_OBJECT

 public:
  explicit TFormSerif(QWidget* parent = nullptr);
  ~TFormSerif() override;

  // Makes the next close final (never hidden to the notification area) and closes.
  void RequestClose();
  void OpenProject(int index);
  void ShowPage(TSerifPage page);
  // The folder of the open project with a trailing "/"; empty while none is open.
  const std::string& ProjectFolder() const { return FProjectFolder; }
  const std::string& SerifFolder() const { return FSerifFolder; }

  TSerifProjectList& Projects() { return *FProjects; }
  TSerifSceneList& Scenes() { return FScenes; }
  TSerifCharaList& Charas() { return FCharas; }
  TSerifWatcherList& Watchers() { return FWatchers; }
  TSerifConfigItem& Config() { return FConfig; }
  TSerifAnalyzer& Analyzer() { return FAnalyzer; }
  TSerifScenarioCharaList& ScenarioCharas() { return FScenarioCharas; }
  TSerifScenarioMsgList& ScenarioMsgs() { return FScenarioMsgs; }

  QToolBar* ToolBar() const { return FToolBar; }
  QAction* PageButton(TSerifPage page) const { return FPageButtons[page]; }
  TToolBarPanelManager* PanelManager() const { return FPanels; }
  QSystemTrayIcon* TraySerif() const { return FTray; }
  TFrameSerifProject* FrameProject() const { return FFrameProject; }
  TFrameSerifScenario* FrameScenario() const { return FFrameScenario; }
  TFrameSerifScene* FrameScene() const { return FFrameScene; }
  TFrameSerifEdit* FrameEdit() const { return FFrameEdit; }
  TFrameSerifCharaList* FrameChara() const { return FFrameChara; }
  TFrameSerifWatcherList* FrameWatchers() const { return FFrameWatchers; }
  TFrameSerifConfig* FrameConfig() const { return FFrameConfig; }
  TFrameSerifAlias* FrameAlias() const { return FFrameAlias; }
  TFrameSerifWatcher* FrameMonitor() const { return FFrameMonitor; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreatePages();
  void ConnectFrames();
  void ConnectWatchers();
  void WatchStateChanged();
  void StopWatching();
  void CloseProject();
  bool ProjectFilesReadable(const std::string& folder);
  void DropQuietTimers();
  void DetectedFiles(const std::vector<std::string>& files, int& errLine);
  void ProjectFolderGone(int& errLine);
  bool StoreAnalysis();
  bool ProjectStillExists() const;
  void SaveScenes();
  void SaveCharas();

  std::string FSerifFolder;
  std::string FProjectFolder;
  TRTTIFormBounds FBounds;
  std::unique_ptr<TSerifProjectList> FProjects;
  TSerifSceneList FScenes;
  TSerifCharaList FCharas;
  TSerifWatcherList FWatchers;
  TSerifAnalyzer FAnalyzer;
  TSerifConfigItem FConfig;
  TSerifSceneMsgList FAnalysed;
  TSerifScenarioCharaList FScenarioCharas;
  TSerifScenarioMsgList FScenarioMsgs;
  std::map<const TSerifWatcherItem*, QTimer*> FQuietTimers;

  QToolBar* FToolBar = nullptr;
  QAction* FPageButtons[spPageCount] = {};
  QWidget* FPageArea = nullptr;
  TToolBarPanelManager* FPanels = nullptr;
  QSystemTrayIcon* FTray = nullptr;
  TFrameSerifWatcher* FFrameMonitor = nullptr;
  TFrameSerifProject* FFrameProject = nullptr;
  TFrameSerifScenario* FFrameScenario = nullptr;
  TFrameSerifScene* FFrameScene = nullptr;
  TFrameSerifEdit* FFrameEdit = nullptr;
  TFrameSerifCharaList* FFrameChara = nullptr;
  TFrameSerifWatcherList* FFrameWatchers = nullptr;
  TFrameSerifConfig* FFrameConfig = nullptr;
  TFrameSerifAlias* FFrameAlias = nullptr;
  bool FFinalClose = false;
  bool FScenesSavedOnClose = false;  // by the last final close, since the window was set up
};

// For the tool launcher: a new dialogue window that frees itself when closed.
TFormSerif* CreateFormSerif(QWidget* parent = nullptr);

}  // namespace p2
