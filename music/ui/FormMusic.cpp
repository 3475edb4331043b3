/*
 * The music tool window. It builds five tool bar actions and five panels that share the TMusicPage
 * indices, and routes the project frame's callbacks to the methods that open, add, change and
 * reload projects. Opening a project loads its song into FSongData, shows the three working page
 * buttons and activates the lip-sync page. PageChanged then hands the open project to the frame of
 * the chosen page. The panels are registered with the panel manager on the first show, after the
 * window bounds have been loaded. Closing saves the captions first and the bounds second.
 */
#include "music/ui/FormMusic.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/DropFile.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicProjectSong.h"
#include "music/ui/FrameMusicAliasSync.h"
#include "music/ui/FrameMusicLipSync.h"
#include "music/ui/FrameMusicLyricTelop.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicFormBounds.h"

namespace p2 {

namespace {

constexpr const char* kMusicWindowFile = "MusicWindow.ini";
constexpr const char* kMusicFilter =
    "音楽ファイル (*.mid *.midi *.smf *.vsqx *.ust);;MIDIファイル (*.mid *.midi *.smf);;"
    "VSQXファイル (*.vsqx);;USTファイル (*.ust)";

// The order matches the order in which the buttons and panels are created and later added to the
// panel manager, so one page index selects both the matching button and the matching panel.
enum TMusicPage { pgProject, pgLipSync, pgAliasSync, pgLyricTelop, pgPiano };

std::string ChooseMusicFile(QWidget* parent) {
  // A cancelled dialog returns an empty QString, so the result is an empty string, which the
  // callers treat as "no file".
  return QFileDialog::getOpenFileName(parent, QString(), QString(), QString::fromUtf8(kMusicFilter)).toStdString();
}

}  // namespace

TFormMusic::TFormMusic(QWidget* parent, const std::string& dataFolder)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), OpenMusicDialog(ChooseMusicFile) {
  setWindowTitle(InsideEditorFlag ? "翠雲堂2 音楽ツール" : "音楽ツール");
  resize(421, 553);
  FMusicFolder = dataFolder.empty() ? GetAppFolder(kMusicFolder) : dataFolder;
  // Paths are built by appending file names, so the folder must end in '/'.
  if (FMusicFolder.back() != '/') FMusicFolder += '/';
  FBound.Filename = FMusicFolder + kMusicWindowFile;
  FProjects = std::make_unique<TMusicProjectList>(FMusicFolder, kMusicProjectFile);
  // A project list that cannot be read is reported once the window is shown;
  // it stays empty and is not saved over.
  RunGuarded(this, [this] { ThrowReadError(*FProjects); });
  FProjects->DropUnsafeProjects();

  FToolBar1 = new QToolBar(this);
  FToolBar1->setObjectName("ToolBar1");
  const char* names[] = {"tbProject", "tbLipSync", "tbAliasSync", "tbLyricTelop", "ToolButton3"};
  const char* captions[] = {"ファイル", "口パク", "同期", "歌詞", "ピアノ"};
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar1);
  for (int i = 0; i < 5; ++i) {
    QAction* button = FToolBar1->addAction(QString::fromUtf8(captions[i]));
    button->setObjectName(names[i]);
    // At first only the project page and its button are visible. The working buttons appear once a
    // project is opened.
    button->setVisible(i == pgProject);
    FPageButtons.push_back(button);
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel, 1);
    // The window keeps the size the user gave it: no page may grow it.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    panel->setVisible(i == pgProject);
    FPanels.push_back(panel);
  }
  // The piano page's panel gets no frame and stays empty.
  FFrameProject = new TFrameMusicProject(FPanels[pgProject]);
  FFrameLipSync = new TFrameMusicLipSync(FPanels[pgLipSync]);
  FFrameAliasSync = new TFrameMusicAliasSync(FPanels[pgAliasSync]);
  FFrameLyricTelop = new TFrameMusicLyricTelop(FPanels[pgLyricTelop], FMusicFolder);
  FPanels[pgProject]->layout()->addWidget(FFrameProject);
  FPanels[pgLipSync]->layout()->addWidget(FFrameLipSync);
  FPanels[pgAliasSync]->layout()->addWidget(FFrameAliasSync);
  FPanels[pgLyricTelop]->layout()->addWidget(FFrameLyricTelop);
  FFrameProject->SetProjects(FProjects.get());

  FTBarManager = new TToolBarPanelManager(this);
  FTBarManager->OnChange = [this](TToolBarPanelManager*, int index) { PageChanged(index); };
  FFrameProject->OnProjectOpen = [this](QObject*, int index) { OpenProject(index); };
  FFrameProject->OnFileOpenClick = [this](QObject*) { AddProjectFromDialog(); };
  FFrameProject->OnFileCopyOpenClick = [this](QObject*) { ChangeProjectMusicFile(); };
  FFrameProject->OnProjectDeleteIni = [this](QObject*, int index) { ReloadProjectSong(index); };

  FDrop = new TDropFile(this);
  FDrop->OnDropReceived = [this](QObject*, QWidget*, const std::vector<std::string>& files) {
    // An exception from adding dropped files is reported here instead of leaving the drop handler.
    RunGuarded([&] { DropFilesReceived(files); });
  };
  FDrop->Attach(this);
}

TFormMusic::~TFormMusic() = default;

void TFormMusic::AddProjectFromFile(const std::string& fileName) { FProjects->AddProjectFromFile(fileName); }

void TFormMusic::SaveProjects() { FProjects->SaveToFile(); }

void TFormMusic::OpenProject(int index) {
  if (index < 0 || index >= FProjects->Count()) return;
  // FProject is replaced before its song loads. If LoadProjectSong throws, FProject points at the
  // new project, but the page buttons stay hidden and the page is not switched.
  FProject = FProjects->GetProjects(index);
  LoadProjectSong();
  SetPageButtonsVisible(true);
  FTBarManager->Activate(pgLipSync);
}

void TFormMusic::LoadProjectSong() {
  if (!FProject) return;
  std::string cacheProblem;
  // A non-empty error aborts with an exception. A cache problem is not fatal: the song is already
  // loaded and the problem is only reported.
  const std::string error = p2::LoadProjectSong(*FProject, FSongData, false, &cacheProblem);
  if (!error.empty()) throw std::runtime_error(error);
  ShowCacheProblem(cacheProblem);
}

void TFormMusic::ReloadProjectSong(int index) {
  if (index < 0 || index >= FProjects->Count()) return;
  std::string cacheProblem;
  // The song of the project at `index` is loaded into FSongData even when it is not the open
  // project, and FProject is left unchanged. This passes true where LoadProjectSong passes false.
  const std::string error = p2::LoadProjectSong(*FProjects->GetProjects(index), FSongData, true, &cacheProblem);
  if (!error.empty()) throw std::runtime_error(error);
  ShowCacheProblem(cacheProblem);
}

// The song is open; the user learns why the next opening reads the music file again.
void TFormMusic::ShowCacheProblem(const std::string& problem) {
  // The throw is caught by RunGuarded, which shows the problem. No exception leaves this method.
  if (!problem.empty()) RunGuarded([&] { throw std::runtime_error(problem); });
}

void TFormMusic::AddProjectFromDialog() {
  const std::string file = OpenMusicDialog(this);
  if (file.empty()) return;
  AddProjectFromFile(file);
  FFrameProject->ShowList();
  // This save is not guarded, so its failure reaches the caller after the project has been added
  // to the list.
  SaveProjects();
}

void TFormMusic::ChangeProjectMusicFile() {
  const int index = FFrameProject->ItemIndex();
  // -1 means no project is selected in the list.
  if (index < 0) return;
  const std::string file = OpenMusicDialog(this);
  if (file.empty()) return;
  TMusicProjectItem* project = FProjects->GetProjects(index);
  project->MusicFileName = file;
  project->ProjectName = ProjectNameOfMusicFile(file);
  FFrameProject->ShowList();
  // A project list that cannot be saved keeps the new music file: the
  // project opens with it, and the failure is reported.
  RunGuarded([this] { SaveProjects(); });
  // Reopening loads the song from the new music file and switches to the lip-sync page.
  OpenProject(index);
}

void TFormMusic::DropFilesReceived(const std::vector<std::string>& files) {
  FProjects->AddDroppedFiles(files);
  FFrameProject->ShowList();
  SaveProjects();
}

void TFormMusic::PageChanged(int index) {
  // The caption previews are hidden whenever any page other than the caption page is chosen.
  if (index != pgLyricTelop) FFrameLyricTelop->HidePreviews();
  switch (index) {
    case pgProject:
      // Returning to the project page hides the working page buttons until a project is opened
      // again.
      SetPageButtonsVisible(false);
      break;
    case pgLipSync:
      // Before any project has been opened, the working pages show nothing new.
      if (FProject) FFrameLipSync->ShowList(FProjects->ProjectFolder(), *FProject);
      break;
    case pgAliasSync:
      if (FProject) FFrameAliasSync->ShowItem(FProjects->ProjectFolder(), *FProject);
      break;
    case pgLyricTelop:
      if (FProject) FFrameLyricTelop->ShowItem(FProjects->ProjectFolder(), *FProject);
      break;
    default:
      break;
  }
}

void TFormMusic::SetPageButtonsVisible(bool visible) {
  // The piano page's button is not touched here.
  for (int page : {pgLipSync, pgAliasSync, pgLyricTelop}) FPageButtons[size_t(page)]->setVisible(visible);
}

void TFormMusic::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The flag is set on every show and cleared in closeEvent.
  ToolFormOpenFlags.Music = true;
  if (FShownOnce) return;
  FShownOnce = true;
  // Each step on its own: a window file that cannot be read leaves the pages set up.
  RunGuarded(this, [this] { LoadFormBounds(FBound, *this); });
  RunGuarded(this, [this] {
    // Clear runs before Attach, so the manager starts from an empty state with only this tool bar
    // and these panels.
    FTBarManager->Clear();
    FTBarManager->Attach(FToolBar1);
    for (QWidget* panel : FPanels) FTBarManager->AddPanel(panel);
    FFrameProject->SetViewFileOpenIcon(true);
    FFrameProject->ShowList();
  });
}

void TFormMusic::closeEvent(QCloseEvent* event) {
  // Saved while the window is still there: a failure is shown in a box on it.
  FFrameLyricTelop->SaveAtClose(this);
  RunGuarded(this, [this] {
    // The flag is cleared before the bounds are saved, so a failed save still leaves it cleared.
    ToolFormOpenFlags.Music = false;
    SaveFormBounds(FBound, *this);
  });
  // The close goes ahead even when saving failed.
  event->accept();
}

TFormMusic* CreateFormMusic(QWidget* parent) {
  // The root is set before the form is built, because the constructor calls GetAppFolder when no
  // data folder is given.
  SetAppFolderRoot("Pelmora2");
  RegisterCellEditors(ListViewEditPlugins(), InsideEditorFlag);
  auto* form = new TFormMusic(parent);
  // The window deletes itself when closed, so callers must not keep the pointer past that.
  form->setAttribute(Qt::WA_DeleteOnClose);
  return form;
}

}  // namespace p2
