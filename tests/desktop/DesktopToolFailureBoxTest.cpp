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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/tools/ToolRegistry.h"
#include "character/CharaList.h"
#include "common/FullDisk.h"
#include "common/MessageBoxWatch.h"
#include "common/PlacingWindowManager.h"
#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "common/ToolWindows.h"
#include "common/WatchBatches.h"
#include "common/WaveBytes.h"
#include "dialogue/ui/FormSerif.h"
#include "editor/ui/BootManager.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ui/FormExplorer.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FolderWatch.h"
#include "foundation/ui/UiErrorBoundary.h"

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
  EXPECT_EQ(box.Parent.data(), tool);
  EXPECT_EQ(box.TransientParent.data(), tool->windowHandle());
  EXPECT_TRUE(box.StaysOnTop);  // as the tool window is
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

// The user's last input: a click in a window of another program.
class TInputElsewhere {
 public:
  TInputElsewhere() {
    other_.setWindowTitle(QStringLiteral("another program"));
    other_.resize(200, 100);
    other_.show();
    QTest::mouseClick(&other_, Qt::LeftButton);
  }

 private:
  QWidget other_;
};

TEST(ToolFailureBoxes, AFailureFromAFolderTheDialogueToolWatchesBelongsToItsWindow) {
  TDesktopTools tools;
  ASSERT_TRUE(tools.Manager.RunByArg("Serif"));
  QPointer<TFormSerif> serif = qobject_cast<TFormSerif*>(tools.Manager.RunningForm());
  ASSERT_FALSE(serif.isNull());
  p2test::TempDir watched;
  ASSERT_NE(p2test::StartWatchingFirstProject(serif, watched.path(), GetAppFolder()), nullptr);
  const auto batches = p2test::CountWatchBatches(serif->Watchers().GetWatchers(0)->Watch());
  ASSERT_TRUE(p2test::ProcessEventsUntil([&] { return *batches > 0; }));  // its first look at the folder

  TInputElsewhere elsewhere;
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

  TInputElsewhere elsewhere;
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
