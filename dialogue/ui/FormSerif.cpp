#include "dialogue/ui/FormSerif.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

#include "dialogue/ui/FrameSerifAlias.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifConfig.h"
#include "dialogue/ui/FrameSerifEdit.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "dialogue/ui/FrameSerifScenario.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifWatcher.h"
#include "dialogue/ui/FrameSerifWatcherList.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/FolderWatchDelivery.h"
#include "foundation/ui/FormBoundsUi.h"
#include "foundation/ui/ProjectManagerListBox.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

constexpr const char* kWindowFile = "SerifWindow.ini";
constexpr const char* kDefaultWatcherName = "音声合成ソフト";
const char* const kPageCaptions[spPageCount] = {"台本", "脚本", "セリフ", "修正", "配役", "監視", "設定", "表示"};

}  // namespace

TFormSerif* CreateFormSerif(QWidget* parent) {
  auto* form = new TFormSerif(parent);
  form->setAttribute(Qt::WA_DeleteOnClose);
  return form;
}

TFormSerif::TFormSerif(QWidget* parent) : QWidget(parent, Qt::Window) {
  SetAppFolderRoot("Pelmora2");
  FSerifFolder = GetAppFolder(kSerifFolder);
  setWindowTitle(QStringLiteral("セリフ管理"));
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  QFont formFont(QStringLiteral("Segoe UI"));
  formFont.setPixelSize(12);
  setFont(formFont);
  resize(292, 441);

  FBounds.Filename = FSerifFolder + kWindowFile;
  FProjects = std::make_unique<TSerifProjectList>(FSerifFolder, kSerifProjectFile);
  FScenarioCharas.Filename = FSerifFolder + kScenarioCharaFile;
  FScenarioMsgs.Filename = FSerifFolder + kScenarioMsgFile;
  // A file that cannot be read is reported once the window is shown; its
  // list stays empty and is not saved over.
  RunGuarded(this, [this] { ThrowReadError(*FProjects); });
  RunGuarded(this, [this] { FScenarioCharas.LoadFromFile(); });
  RunGuarded(this, [this] { FScenarioMsgs.LoadFromFile(); });
  FProjects->SyncProjectFolders();
  ConnectWatchers();

  CreatePages();
  ConnectFrames();

  FTray = new QSystemTrayIcon(this);
  QIcon icon = windowIcon();
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  FTray->setIcon(icon);
  FTray->setToolTip(windowTitle());
  connect(FTray, &QSystemTrayIcon::activated, this, [this] {
    showNormal();
    raise();
    activateWindow();
  });
  // The program quitting asks every window to close: then watching does not keep this one.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool TFormSerif::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) FFinalClose = true;
  return QWidget::eventFilter(watched, event);
}

TFormSerif::~TFormSerif() {
  FWatchers.Stop();
  // The pages point into the lists below: they go first.
  delete FPageArea;
  delete FFrameMonitor;
  FPageArea = nullptr;
  // A window that was closed saved its scenes then, where its box could show.
  if (!FScenesSavedOnClose) RunGuarded([this] { SaveScenes(); });
}

void TFormSerif::CreatePages() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolBar = new QToolBar(this);
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FToolBar->setMovable(false);
  // Eight two-character captions have to fit the narrow window.
  FToolBar->setStyleSheet(
      QStringLiteral("QToolBar { spacing: 0px; padding: 0px; }"
                     "QToolBar QToolButton { padding: 2px 2px; margin: 0px; min-width: 0px; }"));
  for (int page = 0; page < spPageCount; ++page) {
    FPageButtons[page] = FToolBar->addAction(QString::fromUtf8(kPageCaptions[page]));
    FPageButtons[page]->setCheckable(true);
  }
  FFrameMonitor = new TFrameSerifWatcher(this);
  FPageArea = new QWidget(this);
  auto* pages = new QVBoxLayout(FPageArea);
  pages->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FToolBar);
  layout->addWidget(FFrameMonitor);
  layout->addWidget(FPageArea, 1);

  FFrameProject = new TFrameSerifProject(FPageArea);
  FFrameScenario = new TFrameSerifScenario(FPageArea);
  FFrameScene = new TFrameSerifScene(FPageArea);
  FFrameEdit = new TFrameSerifEdit(FPageArea);
  FFrameChara = new TFrameSerifCharaList(FPageArea);
  FFrameWatchers = new TFrameSerifWatcherList(FPageArea);
  FFrameConfig = new TFrameSerifConfig(FPageArea);
  FFrameAlias = new TFrameSerifAlias(FPageArea);
  FPanels = new TToolBarPanelManager(this);
  for (QWidget* page : std::initializer_list<QWidget*>{FFrameProject, FFrameScenario, FFrameScene, FFrameEdit,
                                                       FFrameChara, FFrameWatchers, FFrameConfig, FFrameAlias}) {
    pages->addWidget(page);
    page->hide();
    FPanels->AddPanel(page);
  }
  FFrameProject->SetProjects(FProjects.get());
  FFrameWatchers->SetDataFolder(GetAppFolder());
}

void TFormSerif::ConnectWatchers() {
  FWatchers.OnDetectedFiles = [this](const std::vector<std::string>& files, int& errLine) {
    RunGuarded([&] { DetectedFiles(files, errLine); });
  };
  FWatchers.OnWaitFiles = [this] { FFrameMonitor->ShowBusy(); };
  FWatchers.OnFolderGone = [this](const std::string& folder) {
    StopWatching();
    FFrameMonitor->ShowStatus(&FWatchers);
    FFrameMonitor->ShowWatch("監視フォルダが見つからないか監視できないため、監視を停止しました: " + folder);
  };
  FWatchers.MakeTimer = [this](TSerifWatcherItem& watcher) {
    QTimer*& timer = FQuietTimers[&watcher];
    if (!timer) {
      timer = new QTimer(this);
      timer->setSingleShot(true);
      connect(timer, &QTimer::timeout, this, [this, &watcher] { RunGuarded(this, [&] { watcher.TimerFired(); }); });
    }
    return TQuietTimer{[timer](int ms) { timer->start(ms); }, [timer] { timer->stop(); }};
  };
  FWatchers.AttachDelivery = [this](TFolderWatch& watch) { DeliverFolderWatchOnThisThread(watch, this); };
}

// The pages show a change before it is saved: a file that cannot be saved
// keeps the change in its list, the failure is reported and the pages go on.
void TFormSerif::ConnectFrames() {
  FPanels->OnChange = [this](TToolBarPanelManager*, int index) {
    if (index == spEdit) RunGuarded([this] { FFrameEdit->ViewList(); });
  };
  FFrameProject->OnProjectOpen = [this](TFrameSerifProject*, int index) { OpenProject(index); };
  FFrameProject->OnProjectsRemoved = [this](TFrameSerifProject*) {
    if (!FProjectFolder.empty() && !ProjectStillExists()) CloseProject();
  };
  FFrameScene->OnChange = [this](TFrameSerifScene*) { RunGuarded([this] { SaveScenes(); }); };
  FFrameScene->OnCharaChange = [this](TFrameSerifScene*) {
    FFrameChara->ShowList(&FCharas);
    RunGuarded([this] { SaveCharas(); });
  };
  FFrameScene->OnSendError = [this](const std::string& message) { FFrameMonitor->ShowWatch(message); };
  FFrameScene->OnMsgDeleting = [this](const TSerifSceneMsgItem* msg) { FFrameEdit->Forget(msg); };
  FFrameEdit->OnChange = [this](TFrameSerifEdit*) { RunGuarded([this] { SaveScenes(); }); };
  FFrameEdit->OnConflict = [this](TFrameSerifEdit*, const std::string& message) { FFrameMonitor->ShowWatch(message); };
  FFrameChara->OnChange = [this](TFrameSerifCharaList*) {
    RunGuarded([this] { SaveCharas(); });
    FFrameScene->View();
  };
  FFrameWatchers->OnChange = [this](TFrameSerifWatcherList*) {
    StopWatching();
    FFrameMonitor->ShowStatus(&FWatchers);
    FFrameMonitor->ShowWatch(FFrameWatchers->LastCorrection());
  };
  FFrameConfig->OnChange = [this](TFrameSerifConfig*) {
    if (ProjectStillExists()) FConfig.SaveToFile();
  };
  FFrameConfig->OnEnterPosChange = [this](TFrameSerifConfig*) {
    FFrameScene->SetLinePosition(FConfig.EnterPos);
    RunGuarded([this] { SaveScenes(); });
    FFrameScene->View();
  };
  FFrameMonitor->OnChange = [this](TFrameSerifWatcher*, TSerifWatchState) { WatchStateChanged(); };
}

void TFormSerif::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (ToolFormOpenFlags.Serif) return;
  FScenesSavedOnClose = false;
  // Each step on its own: one that fails is reported and the window is still
  // set up, its project page shown.
  RunGuarded(this, [this] {
    if (FBounds.LoadFromFile())
      SelfToForm(FBounds, *this);
    else
      InitializeFromForm(FBounds, *this);
  });
  ToolFormOpenFlags.Serif = true;
  // No project is made for a list that could not be read: it cannot be saved.
  if (FProjects->Count() == 0 && FProjects->ReadError().empty())
    RunGuarded(this, [this] {
      FProjects->ProjectAdd()->ProjectName = kNewProjectName;
      // A project list that cannot be saved keeps the new project: it is listed all the same.
      RunGuarded(this, [this] { FProjects->SaveToFile(); });
    });
  RunGuarded(this, [this] {
    for (int page = spScenario; page < spPageCount; ++page) FPageButtons[page]->setVisible(false);
    FPanels->Attach(FToolBar);
    FPanels->Activate(spProject);
  });
  RunGuarded(this, [this] { FFrameProject->ShowList(); });
  RunGuarded(this, [this] { FFrameMonitor->ShowStatus(&FWatchers); });
  RunGuarded(this, [this] { FFrameScenario->ShowScenario(&FScenarioCharas, &FScenarioMsgs); });
}

void TFormSerif::ShowPage(TSerifPage page) { FPanels->Activate(page); }

// Reads the project's files into throwaway lists first: a file that cannot be
// read leaves the open project as it was and is never saved over.
bool TFormSerif::ProjectFilesReadable(const std::string& folder) {
  return RunGuarded([&] {
    std::string file;
    try {
      TSerifSceneList scenes;
      scenes.Filename = file = folder + kSerifSceneFile;
      scenes.LoadFromFile();
      TSerifCharaList charas;
      charas.Filename = file = folder + kSerifCharasFile;
      charas.LoadFromFile();
      TSerifWatcherList watchers;
      watchers.Filename = file = folder + kSerifWatchersFile;
      watchers.LoadFromFile();
      TSerifConfigItem config;
      config.Filename = file = folder + kSerifConfigFile;
      config.LoadFromFile();
    } catch (const std::exception& e) {
      throw std::runtime_error("プロジェクトを開けません: " + file + "\n" + e.what());
    }
  });
}

void TFormSerif::DropQuietTimers() {
  for (auto& [watcher, timer] : FQuietTimers) delete timer;
  FQuietTimers.clear();
}

void TFormSerif::OpenProject(int index) {
  if (index < 0 || index >= FProjects->Count()) return;
  const std::string folder = FProjects->GetAbsoluteFolderByIndex(index) + "/";
  if (folder != FProjectFolder) {
    if (!ProjectFilesReadable(folder)) return;
    StopWatching();
    DropQuietTimers();
    FFrameMonitor->ShowWatch("");  // what it said was about the project before
    // The lists let go of the old messages before they are freed.
    FFrameScene->SceneMsg()->ShowList(FProjectFolder, nullptr, nullptr, nullptr);
    FFrameEdit->ShowList(nullptr, nullptr);
    FScenes.Filename = folder + kSerifSceneFile;
    FScenes.LoadFromFile();
    FCharas.Filename = folder + kSerifCharasFile;
    FCharas.Clear();
    FCharas.LoadFromFile();
    FWatchers.Filename = folder + kSerifWatchersFile;
    FWatchers.Clear();
    FWatchers.LoadFromFile();
    if (FWatchers.Count() == 0) FWatchers.AddNew()->Name = kDefaultWatcherName;
    FConfig = TSerifConfigItem();
    FConfig.Filename = folder + kSerifConfigFile;
    FConfig.LoadFromFile();

    FProjectFolder = folder;
    FFrameScene->ShowList(folder, &FScenes, &FCharas, &FWatchers, &FConfig);
    FFrameEdit->ShowList(&FScenes, &FCharas);
    FFrameWatchers->ShowList(&FWatchers);
    FFrameMonitor->ShowStatus(&FWatchers);
    FFrameChara->ShowList(&FCharas);
    FFrameConfig->ShowItem(&FConfig);
    FFrameAlias->ShowList();
  }
  for (QAction* button : FPageButtons) button->setVisible(true);
  FPanels->Activate(spScene);
}

// As if no project had been opened: only "台本" is left.
void TFormSerif::CloseProject() {
  StopWatching();
  DropQuietTimers();
  FProjectFolder.clear();
  FFrameScene->ShowList("", nullptr, nullptr, nullptr, nullptr);
  FFrameEdit->ShowList(nullptr, nullptr);
  FFrameWatchers->ShowList(nullptr);
  FFrameChara->ShowList(nullptr);
  FFrameConfig->ShowItem(nullptr);
  FScenes.Clear();
  FScenes.Filename.clear();
  FCharas.Clear();
  FCharas.Filename.clear();
  FWatchers.Clear();
  FWatchers.Filename.clear();
  FConfig = TSerifConfigItem();
  FFrameMonitor->ShowStatus(&FWatchers);
  FFrameMonitor->ShowWatch("");
  for (int page = spScenario; page < spPageCount; ++page) FPageButtons[page]->setVisible(false);
  FPanels->Activate(spProject);
}

void TFormSerif::StopWatching() {
  FWatchers.Stop();
  FFrameMonitor->SetWatchState(TSerifWatchState::swsStandby);
  FFrameScene->SetAutoSend(false);
}

void TFormSerif::WatchStateChanged() {
  const TSerifWatchState state = FFrameMonitor->WatchState();
  if (state == TSerifWatchState::swsStandby) {
    FWatchers.Stop();
  } else if (!FWatchers.IsStartd()) {
    std::string refused;
    for (const std::string& reason : FWatchers.Start(GetAppFolder())) refused += reason;
    FFrameMonitor->ShowWatch(refused);
  }
  FFrameScene->SetAutoSend(state == TSerifWatchState::swsSend);
  FFrameMonitor->ShowStatus(&FWatchers);
}

// A batch that brings nothing new (the deletion of sources just taken, say)
// leaves the activity text alone: a failure stays until a later result.
void TFormSerif::DetectedFiles(const std::vector<std::string>& files, int& errLine) {
  FFrameMonitor->EndBusy();
  if (FProjectFolder.empty()) return;
  if (!ProjectStillExists()) {
    ProjectFolderGone(errLine);
    return;
  }
  bool taken = false;
  FAnalyzer.Execute(FAnalysed, FCharas, FProjectFolder, files, FConfig, errLine, [this, &taken] {
    FFrameMonitor->ShowWatch("");
    taken = true;
    return StoreAnalysis();
  });
  // After the analyser: a batch that was not stored has taken its new cast members back.
  FFrameChara->ShowList(&FCharas);
  if (FAnalyzer.LastError.empty()) return;
  if (taken)
    FFrameMonitor->AddWatch(FAnalyzer.LastError);  // after what sending said
  else
    FFrameMonitor->ShowWatch(FAnalyzer.LastError);
}

// The open project's folder went away outside the tool: the batch stays in
// the watched folder and the project is closed as when it is deleted here,
// once the watcher that handed the batch over has returned.
void TFormSerif::ProjectFolderGone(int& errLine) {
  errLine = kSerifBatchFailed;
  const std::string folder = FProjectFolder;
  QMetaObject::invokeMethod(
      this,
      [this, folder] {
        RunGuarded(this, [&] {
          if (FProjectFolder != folder || ProjectStillExists()) return;
          CloseProject();
          FFrameMonitor->ShowWatch("プロジェクトフォルダが見つからないため、プロジェクトを閉じました: " +
                                   folder.substr(0, folder.size() - 1));
          // Its row goes too, as when the project is deleted here; the list is saved last.
          FProjects->SyncProjectFolders();
          FFrameProject->ShowList();
          FProjects->SaveToFile();
        });
      },
      Qt::QueuedConnection);
}

// All or nothing: the messages stay in the scene only when both files took
// them; otherwise Scene.ini is written back without them.
bool TFormSerif::StoreAnalysis() {
  const auto save = [this] {
    return ProjectStillExists() && RunGuarded([this] {
             FScenes.SaveToFile();
             FCharas.SaveToFile();
           });
  };
  const bool stored = FFrameScene->AddsMsg(FAnalysed, save);
  if (!stored) {
    try {
      SaveScenes();
    } catch (const std::exception& e) {
      OutputDebug(std::string("Scene.ini 保存失敗: ") + e.what());  // the user was told by the first attempt
    }
  }
  return stored;
}

bool TFormSerif::ProjectStillExists() const {
  std::error_code error;
  return !FProjectFolder.empty() && fs::is_directory(PathFromUtf8(FProjectFolder), error);
}

// A project deleted from the list while open is not brought back by a save.
void TFormSerif::SaveScenes() {
  if (ProjectStillExists()) FScenes.SaveToFile();
}

void TFormSerif::SaveCharas() {
  if (ProjectStillExists()) FCharas.SaveToFile();
}

void TFormSerif::RequestClose() {
  FFinalClose = true;
  close();
}

void TFormSerif::closeEvent(QCloseEvent* event) {
  if (!FFinalClose && FWatchers.IsStartd()) {
    event->ignore();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
      FTray->show();
      hide();
    } else {
      showMinimized();
    }
    return;
  }
  ToolFormOpenFlags.Serif = false;
  // Saved while the window is still there: a failure is shown in a box on it.
  RunGuarded(this, [this] {
    FormToSelf(FBounds, *this);
    FBounds.SaveToFile();
  });
  RunGuarded(this, [this] { SaveScenes(); });
  FScenesSavedOnClose = true;
  FTray->hide();
  event->accept();
}

}  // namespace p2
