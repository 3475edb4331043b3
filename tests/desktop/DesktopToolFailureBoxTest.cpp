// The box of a failure that comes from a tool's own work, not from a click in
// it: while the tool starts (as the desktop program starts it, before anyone
// touched anything), and on a change in a folder it watches while the user's
// last input went to another window. The box belongs to the tool's window,
// above it, kept on top as the tool is; a start-up box opens centred over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/ToolRegistry.h"
#include "character/CharaList.h"
#include "character/FaceList.h"
#include "character/PsdBuilder.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaPSDFrame.h"
#include "character/ui/ListViewFace.h"
#include "character/ui/ListViewFaceFrame.h"
#include "character/ui/PSDPreviewForm.h"
#include "common/FailureBoxes.h"
#include "common/FullDisk.h"
#include "common/MessageBoxWatch.h"
#include "common/PlacingWindowManager.h"
#include "common/ProcessEventsUntil.h"
#include "common/SongBytes.h"
#include "common/TempDir.h"
#include "common/ToolWindows.h"
#include "common/Unprivileged.h"
#include "common/WaitUntil.h"
#include "common/WatchBatches.h"
#include "common/WaveBytes.h"
#include "desktop/DesktopStart.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "editor/ui/BootManager.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ui/FormExplorer.h"
#include "explorer/ui/FrameExplorerHist.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/FolderWatch.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicProject.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FrameMusicLyricTelop.h"
#include "music/ui/FrameMusicLyricTelopLyric.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicLyricTelopMemo.h"

using namespace p2;
namespace fs = std::filesystem;

namespace {

// The environment variable `name` set to `value` until this goes.
class TEnvironment {
 public:
  TEnvironment(const char* name, const fs::path& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The tools as the desktop program starts them, in a home and a data folder of
// their own.
class TDesktopTools {
 public:
  TDesktopTools() {
    fs::create_directories(home_ / "Pictures");
    SetAppFolderRoot("Pelmora2");
    WatchUserInput();  // as the programs' application does
    RegisterTools(Manager);
  }
  ~TDesktopTools() {
    for (int i = 0; i < Manager.Count(); ++i) {
      if (auto* serif = qobject_cast<TFormSerif*>(Manager.Entries(i).Instance)) serif->RequestClose();
      if (QWidget* form = Manager.Entries(i).Instance) form->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TDesktopTools(const TDesktopTools&) = delete;
  TDesktopTools& operator=(const TDesktopTools&) = delete;

  TBootManager Manager;

 private:
  p2test::TempDir home_;
  TEnvironment homeVariable_{"HOME", home_.path()};
  TEnvironment documents_{"XDG_DOCUMENTS_DIR", home_ / "Documents"};
  TEnvironment config_{"XDG_CONFIG_HOME", home_ / ".config"};
};

// A file the tool saves made impossible to write: a folder stands in its place.
void Block(const std::string& file) {
  std::error_code error;
  fs::remove(file, error);
  fs::create_directories(file);
}

void ExpectOwnedBy(const p2test::TSeenBox& box, QWidget* tool, const std::string& named) {
  p2test::ExpectAboveTool(box, tool);
  EXPECT_NE(box.Text.find(named), std::string::npos) << box.Text;
}

TEST(ToolFailureBoxes, AFailureWhileAToolStartsBelongsToItsWindow) {
  const struct {
    const char* tool;
    std::function<std::string()> breakIt;  // the file the box names
    bool fullDisk = false;                 // while the tool starts
  } cases[] = {
      {"PSD",
       [] {
         const std::string missing = (fs::path(GetAppFolder()) / "moved away.psd").string();
         TCharaList charas;
         charas.Filename = GetAppFolder("PSD") + "PSDList.Ini";
         charas.AddNew()->FileName = missing;
         charas.SaveToFile();
         return "PSD ファイル「" + missing + "」が見つかりません";
       }},
      {"Serif", [] { return GetAppFolder("Serif") + "SerifProject.Ini"; }, true},
      {"Explorer",
       [] {
         Block(GetExplorerFolder() + kExplorerHistFile);
         return GetExplorerFolder() + kExplorerHistFile;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    TDesktopTools tools;
    const std::string named = c.breakIt();
    p2test::TMessageBoxWatch boxes;
    p2test::TPlacingWindowManager windowManager;
    {
      std::optional<p2test::TFullDisk> full;
      if (c.fullDisk) full.emplace();
      ASSERT_TRUE(tools.Manager.RunByArg(c.tool));
    }
    QWidget* tool = tools.Manager.RunningForm();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(boxes.WaitForBoxes());
    ExpectOwnedBy(boxes.Seen()[0], tool, named);
    // Opened once the window manager had placed the tool: centred over it.
    EXPECT_GE(windowManager.Placed(), 1);
    EXPECT_TRUE(p2test::CentredOver(boxes.Seen()[0].Geometry, *tool));
  }
}

// A step of a tool's start that fails is told, and the rest of the start
// still runs: the window is complete and its pages work.
TEST(ToolStartSteps, AToolWhoseStartStepFailsIsCompleteAndItsPagesWork) {
  const struct {
    const char* tool;
    std::function<std::string()> breakIt;  // what the box says, or nothing when no step fails
    std::function<void(QWidget*)> use;
    bool unprivileged = false;  // while the tool starts
  } cases[] = {
      {"Serif",
       [] {
         // No project folder can be made in it.
         fs::permissions(GetAppFolder("Serif"), fs::perms::owner_write, fs::perm_options::remove);
         return "プロジェクトフォルダを作成できません: " + GetAppFolder("Serif");
       },
       [](QWidget* tool) {
         auto* serif = qobject_cast<TFormSerif*>(tool);
         ASSERT_NE(serif, nullptr);
         EXPECT_EQ(serif->PanelManager()->ActiveIndex(), spProject);
         EXPECT_TRUE(serif->FrameProject()->isVisible());
         EXPECT_EQ(serif->FrameProject()->ListBox()->count(), 0);
         for (int page = 0; page < spPageCount; ++page)
           EXPECT_EQ(serif->PageButton(TSerifPage(page))->isVisible(), page == spProject) << page;
         EXPECT_TRUE(p2test::ClickToolButton(serif->ToolBar(), QStringLiteral("台本")));
         EXPECT_TRUE(serif->FrameProject()->isVisible());

         // Once the folder can be written, a project is added and opened, and the buttons switch its pages.
         fs::permissions(GetAppFolder("Serif"), fs::perms::owner_write, fs::perm_options::add);
         p2test::ClickCaption(serif->FrameProject(), "追加");
         QListWidget* projects = serif->FrameProject()->ListBox();
         ASSERT_EQ(projects->count(), 1);
         p2test::DoubleClickListRow(projects, 0);
         EXPECT_EQ(serif->PanelManager()->ActiveIndex(), spScene);
         EXPECT_TRUE(p2test::ClickToolButton(serif->ToolBar(), QStringLiteral("台本")));
         EXPECT_EQ(serif->PanelManager()->ActiveIndex(), spProject);
         EXPECT_TRUE(p2test::ClickToolButton(serif->ToolBar(), QStringLiteral("配役")));
         EXPECT_EQ(serif->PanelManager()->ActiveIndex(), spChara);
         EXPECT_TRUE(serif->FrameChara()->isVisible());
       },
       true},
      {"PSD",
       [] {
         const std::string picture = (fs::path(GetAppFolder()) / "moved away" / "chara.psd").string();
         TCharaList charas;
         charas.Filename = GetAppFolder("PSD") + "PSDList.Ini";
         charas.AddNew()->FileName = picture;
         charas.SaveToFile();
         TCharaFaceList faces;
         faces.Filename = GetAppFolder("Face") + "chara.Ini";
         faces.AddNew()->Name = "笑顔";
         faces.AddNew()->Name = "泣き顔";
         faces.SaveToFile();
         // The folder of the character's set-ups cannot be made.
         const fs::path setUps = fs::path(GetAppFolder()) / "Chara";
         std::ofstream(setUps) << "not a folder";
         return "フォルダを作成できません: " + setUps.string() + "/";
       },
       [](QWidget* tool) {
         auto* chara = qobject_cast<TFormChara*>(tool);
         ASSERT_NE(chara, nullptr);
         // Its expressions are there all the same.
         EXPECT_EQ(chara->Faces().Count(), 2);
         EXPECT_TRUE(p2test::ClickToolButton(chara->ToolBar(), QStringLiteral("表情")));
         EXPECT_EQ(chara->PageSwitch()->ActiveIndex(), 1);
         EXPECT_TRUE(chara->FrameFace()->isVisible());
         EXPECT_EQ(chara->FrameFace()->ListView()->ItemCount(), 2);
         EXPECT_TRUE(p2test::ClickToolButton(chara->ToolBar(), QStringLiteral("立ち絵")));
         EXPECT_EQ(chara->PageSwitch()->ActiveIndex(), 0);
         EXPECT_TRUE(chara->FramePSD()->isVisible());
       }},
      {"Explorer",
       [] {
         // Only asked for at a later start, once no entry is an alias list.
         std::ofstream(fs::path(GetAppFolder()) / "Alias") << "not a folder";
         return std::string();
       },
       [](QWidget* tool) {
         auto* explorer = qobject_cast<TFormExplorer*>(tool);
         ASSERT_NE(explorer, nullptr);
         const std::string pictures = WithTrailingSlash((fs::path(std::getenv("HOME")) / "Pictures").string());
         QListWidget* history = explorer->FrameHist()->ListBox();
         ASSERT_EQ(history->count(), 1);
         EXPECT_EQ(explorer->FrameExplorer()->Folder(), pictures);
         p2test::ClickListRow(history, 0);
         EXPECT_EQ(explorer->FrameExplorer()->Folder(), pictures);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    TDesktopTools tools;
    const std::string said = c.breakIt();
    p2test::TMessageBoxWatch boxes;
    {
      std::optional<p2test::TUnprivileged> unprivileged;
      if (c.unprivileged) unprivileged.emplace();
      ASSERT_TRUE(tools.Manager.RunByArg(c.tool));
    }
    QWidget* tool = tools.Manager.RunningForm();
    ASSERT_NE(tool, nullptr);
    if (said.empty()) {
      QCoreApplication::processEvents();
      EXPECT_TRUE(boxes.Seen().empty()) << boxes.Seen()[0].Text;
    } else {
      ASSERT_TRUE(boxes.WaitForBoxes());
      ExpectOwnedBy(boxes.Seen()[0], tool, said);
    }
    c.use(tool);
  }
}

// A tool closed when its window file can no longer be written: the box is on
// the tool that closes, not on the window the user touched last.
TEST(ToolFailureBoxes, AWindowFileThatCannotBeSavedAtCloseIsToldOnTheClosingTool) {
  const struct {
    const char* tool;
    std::function<std::string()> file;
  } cases[] = {
      {"PSD", [] { return GetAppFolder("Dress") + "DressWindow.ini"; }},
      {"Serif", [] { return GetAppFolder("Serif") + "SerifWindow.ini"; }},
      {"Explorer", [] { return GetExplorerFolder() + "ExplorerWindow.ini"; }},
      {"Music", [] { return GetAppFolder(kMusicFolder) + "MusicWindow.ini"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    TDesktopTools tools;
    ASSERT_TRUE(tools.Manager.RunByArg(c.tool));
    QPointer<QWidget> tool = tools.Manager.RunningForm();
    ASSERT_FALSE(tool.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    p2test::TMessageBoxWatch boxes;
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxes.Seen().empty()) << boxes.Seen()[0].Text;

    p2test::TInputElsewhere elsewhere;
    const std::string file = c.file();
    Block(file);
    // Kept until its box is looked at; the tool closes as on the window manager's close.
    tool->setAttribute(Qt::WA_DeleteOnClose, false);
    QTimer::singleShot(0, tool, [&] { tool->close(); });
    ASSERT_TRUE(boxes.WaitForBoxes());
    EXPECT_FALSE(tool->isVisible());
    ExpectOwnedBy(boxes.Seen()[0], tool, FileErrorText("ファイルを書き込めません", PathFromUtf8(file)));
    delete tool;
  }
}

// The program with a tool named as its main window, or with the bar when none
// is: closing that window, when the files its close saves can no longer be
// written, tells so in boxes on the windows they belong to before the program
// ends.
TEST(ToolFailureBoxes, TheMainWindowsCloseToldWhatItCouldNotSaveBeforeTheProgramEnds) {
  const struct {
    const char* arg;
    std::function<void(QWidget* main)> use;  // what the user has open
    std::function<std::string()> file;       // a file the close saves
    const char* window;                      // the class of the window its box belongs to
  } cases[] = {
      {"Explorer", nullptr, [] { return GetExplorerFolder() + "ExplorerWindow.ini"; }, "p2::TFormExplorer"},
      {"PSD", nullptr, [] { return GetAppFolder("Dress") + "DressWindow.ini"; }, "p2::TFormChara"},
      {"PSD",
       [](QWidget* main) {
         // A character's set-up in the editor: its preview is open.
         auto* chara = qobject_cast<TFormChara*>(main);
         ASSERT_NE(chara, nullptr);
         chara->DropFiles({p2test::SaveSmallPsd((fs::path(GetAppFolder()) / "chara.psd").string())});
         chara->FramePSD()->ViewChange(true);
         ASSERT_TRUE(chara->FramePSD()->FormPreview()->isVisible());
       },
       [] { return GetAppFolder("Dress") + "PreviewWindow.ini"; }, "p2::TFormPSDPreview"},
      {"", nullptr, [] { return GetAppFolder("ToolBar") + "ToolBarWindow.ini"; }, "p2::TFormToolBar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arg) + " " + c.window);
    TDesktopTools tools;
    QPointer<QWidget> main = StartDesktop(*qApp, tools.Manager, c.arg);
    ASSERT_FALSE(main.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    if (c.use) c.use(main);
    ASSERT_FALSE(HasFatalFailure());
    p2test::TMessageBoxWatch boxes;
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxes.Seen().empty()) << boxes.Seen()[0].Text;

    const std::string file = c.file();
    Block(file);
    // Closed as on the window manager's close; the program ends with that window.
    QTimer::singleShot(0, main, [&] { main->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(p2test::kWaitLimit);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(main.isNull());
    const std::string said = FileErrorText("ファイルを書き込めません", PathFromUtf8(file));
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_NE(boxes.Seen()[0].Text.find(said), std::string::npos) << boxes.Seen()[0].Text;
    EXPECT_EQ(boxes.Seen()[0].ParentClass, c.window);
  }
}

// The music tool as the program's main window, closed with the lyric just
// typed when a file it saves at its close can no longer be written: the box is
// on the tool's window while the typed lyric is still on its page, the
// program then ends, and the failure is told once.
TEST(ToolFailureBoxes, AFileTheMusicToolSavesWhenItEndsTheProgramIsToldOnItsWindow) {
  const struct {
    const char* what;
    int captionPage;   // shown at the close
    const char* file;  // in the project folder, else in the music data folder
    bool inProjectFolder;
    bool readOnlyFolder;  // the folder, as an unprivileged user; else a folder stands in the file's place
  } cases[] = {
      {"caption document", TFrameMusicLyricTelop::pgLyric, kLyricTelopFileName, true, false},
      {"caption document in a read-only folder", TFrameMusicLyricTelop::pgLyric, kLyricTelopFileName, true, true},
      {"caption document from the sync page", TFrameMusicLyricTelop::pgSync, kLyricTelopFileName, true, false},
      {"song preview's window file", TFrameMusicLyricTelop::pgLyric, "PreviewWindow.ini", false, false},
      {"piano roll's window file", TFrameMusicLyricTelop::pgSync, "LyricTelopPreviewWindow.ini", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDesktopTools tools;
    p2test::TempDir songs;
    std::ofstream(songs / "sakura.ust", std::ios::binary) << p2test::UstWithLyric("さ");
    TMusicProjectList projects(GetAppFolder(kMusicFolder), kMusicProjectFile);
    projects.AddProjectFromFile(PathToUtf8(songs / "sakura.ust"));
    projects.SaveToFile();
    const fs::path folder =
        PathFromUtf8(c.inProjectFolder ? projects.GetAbsoluteFolderByIndex(0) : GetAppFolder(kMusicFolder));
    const fs::path file = folder / c.file;

    QPointer<TFormMusic> music = qobject_cast<TFormMusic*>(StartDesktop(*qApp, tools.Manager, "music"));
    ASSERT_FALSE(music.isNull());
    music->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(music));
    p2test::DoubleClickListRow(music->FrameProject()->ListBox(), 0);
    ASSERT_TRUE(p2test::ClickToolButton(music->ToolBar(), QStringLiteral("歌詞")));
    TFrameMusicLyricTelopLyric* page = music->FrameLyricTelop()->LyricPage();
    QTest::mouseClick(page->Memo()->viewport(), Qt::LeftButton);
    QTest::keyClicks(page->Memo(), QStringLiteral("sakura saita"));
    ASSERT_EQ(page->Lyric(), "sakura saita");
    if (c.captionPage == TFrameMusicLyricTelop::pgSync) {
      auto* captionBar = music->FrameLyricTelop()->findChild<QToolBar*>("ToolBar1");
      ASSERT_TRUE(p2test::ClickToolButton(captionBar, QStringLiteral("同期")));
    }
    if (c.readOnlyFolder)
      fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    else
      Block(file.string());

    p2test::TMessageBoxWatch boxes;
    // Kept until its box is looked at; the tool closes as on the window manager's close.
    music->setAttribute(Qt::WA_DeleteOnClose, false);
    testing::internal::CaptureStderr();
    bool boxShown = false;
    {
      std::optional<p2test::TUnprivileged> unprivileged;
      if (c.readOnlyFolder) unprivileged.emplace();
      QTimer::singleShot(0, music, [&] { music->close(); });
      boxShown = boxes.WaitForBoxes();
    }
    const std::string failure = FileErrorText("ファイルを書き込めません", file);
    if (boxShown) {
      EXPECT_FALSE(music->isVisible());
      ExpectOwnedBy(boxes.Seen()[0], music, failure);
      EXPECT_EQ(page->Lyric(), "sakura saita");
    }
    // The window goes, and with it the program.
    delete music.data();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    const int ended = QApplication::exec();
    const std::string written = testing::internal::GetCapturedStderr();
    if (c.readOnlyFolder) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(boxShown) << written;
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(boxes.Seen().size(), 1u);
    const size_t told = written.find(failure);
    ASSERT_NE(told, std::string::npos) << written;
    EXPECT_EQ(written.find(failure, told + 1), std::string::npos) << written;
  }
}

TEST(ToolFailureBoxes, AFailureFromAFolderTheDialogueToolWatchesBelongsToItsWindow) {
  TDesktopTools tools;
  ASSERT_TRUE(tools.Manager.RunByArg("Serif"));
  QPointer<TFormSerif> serif = qobject_cast<TFormSerif*>(tools.Manager.RunningForm());
  ASSERT_FALSE(serif.isNull());
  p2test::TempDir watched;
  ASSERT_NE(p2test::StartWatchingFirstProject(serif, watched.path(), GetAppFolder()), nullptr);
  const auto batches = p2test::CountWatchBatches(serif->Watchers().GetWatchers(0)->Watch());
  ASSERT_TRUE(p2test::ProcessEventsUntil([&] { return *batches > 0; }));  // its first look at the folder

  p2test::TInputElsewhere elsewhere;
  const std::string scenes = serif->ProjectFolder() + "Scene.ini";
  Block(scenes);
  p2test::TMessageBoxWatch boxes;
  std::ofstream(watched / "line.wav", std::ios::binary) << p2test::SilentWaveBytes(0.3);
  std::ofstream(watched / "line.txt", std::ios::binary) << "つむぎ＞こんにちは";
  ASSERT_TRUE(boxes.WaitForBoxes());
  ExpectOwnedBy(boxes.Seen()[0], serif, scenes);
}

TEST(ToolFailureBoxes, AFailureFromAFolderTheExplorerShowsBelongsToItsWindow) {
  TDesktopTools tools;
  ASSERT_TRUE(tools.Manager.RunByArg("Explorer"));
  QPointer<TFormExplorer> explorer = qobject_cast<TFormExplorer*>(tools.Manager.RunningForm());
  ASSERT_FALSE(explorer.isNull());
  p2test::TempDir shown;
  explorer->OpenFolder(shown.path().string());
  TFrameExplorerListView& page = *explorer->FrameExplorer();
  ASSERT_EQ(page.Folder(), WithTrailingSlash(shown.path().string()));
  const auto batches = p2test::CountWatchBatches(page.Explorer()->Watch());
  ASSERT_TRUE(p2test::ProcessEventsUntil([&] { return *batches > 0; }));  // its first look at the folder

  p2test::TInputElsewhere elsewhere;
  const int folder = page.Folders().IndexOfFolderName(WithTrailingSlash(shown.path().string()));
  ASSERT_GE(folder, 0);
  const std::string entries = GetExplorerFolder() + page.Folders().GetFolders(folder)->FileName;
  Block(entries);
  p2test::TMessageBoxWatch boxes;
  std::ofstream(shown / "new.wav", std::ios::binary) << p2test::SilentWaveBytes(0.1);
  ASSERT_TRUE(boxes.WaitForBoxes());
  ExpectOwnedBy(boxes.Seen()[0], explorer, entries);
}

}  // namespace
