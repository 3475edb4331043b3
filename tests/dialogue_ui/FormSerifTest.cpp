#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "SerifUiFixture.h"
#include "common/RunCommand.h"
#include "dialogue/SerifWatcherList.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifConfig.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifWatcher.h"
#include "dialogue/ui/FrameSerifWatcherList.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ToolBarPanelManager.h"

using namespace p2;
namespace fs = std::filesystem;

namespace {

// A voice file as a speech-synthesis program writes it.
void MakeVoice(const fs::path& path, double seconds) {
  const std::string command = "sox -q -n -r 16000 -c 1 -b 16 '" + path.string() + "' trim 0 " + std::to_string(seconds);
  if (p2test::RunCommand(command + " && echo ok").empty()) p2test::WriteFile(path, p2test::SilentWaveBytes(seconds));
}

struct Form : ::testing::Test {
  p2test::SerifDataFolder Data;
  p2test::TempDir Output;  // the watched folder, outside the data folder
  TFormSerif* Window = nullptr;

  void SetUp() override {
    ToolFormOpenFlags.Serif = false;
    Window = new TFormSerif;
    Window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    Window->RequestClose();
    delete Window;
    ToolFormOpenFlags.Serif = false;
  }
  TFrameSerifWatcher& Monitor() { return *Window->FrameMonitor(); }
  QString Status() { return Monitor().LabelStatus->text(); }
  void WatchFolder(const fs::path& folder) {
    TSerifWatcherItem* watcher = Window->Watchers().GetWatchers(0);
    watcher->Folder = folder.string();
    watcher->DelaySec = 0.2;
    Monitor().ShowStatus(&Window->Watchers());
  }
  void WritePair(const std::string& base, const std::string& text, double seconds) {
    MakeVoice(Output / (base + ".wav"), seconds);
    p2test::WriteFile(Output / (base + ".txt"), text);
  }
  TSerifSceneMsgList& SceneMsgs() { return Window->Scenes().GetScenes(0)->Msgs(); }
  // Until the started watch has taken its first look at the folder (its
  // first batch): files written after it are reported, earlier ones are not.
  bool FirstLookTaken() {
    TFolderWatch& watch = Window->Watchers().GetWatchers(0)->Watch();
    auto batches = std::make_shared<int>(0);
    watch.OnFileChange = [batches, deliver = watch.OnFileChange](TFolderWatch& w, const TStringList& added,
                                                                 const TStringList& deleted, const TStringList& updated) {
      ++*batches;
      if (deliver) deliver(w, added, deleted, updated);
    };
    return p2test::WaitFor([&] { return *batches > 0; });
  }
};

}  // namespace

TEST_F(Form, FirstStartListsOneNewProjectAndOnlyTheProjectPage) {
  EXPECT_TRUE(fs::exists(Data.SerifFolder() + "SerifProject.Ini"));
  ASSERT_EQ(Window->Projects().Count(), 1);
  EXPECT_EQ(Window->Projects().GetProjects(0)->ProjectName, "新しいプロジェクト");
  EXPECT_TRUE(fs::is_directory(Window->Projects().GetAbsoluteFolderByIndex(0)));
  EXPECT_TRUE(Window->PageButton(spProject)->isVisible());
  for (int page = spScenario; page < spPageCount; ++page)
    EXPECT_FALSE(Window->PageButton(static_cast<TSerifPage>(page))->isVisible()) << page;
  EXPECT_EQ(Status(), QStringLiteral("監視するアプリが設定されていません"));
  EXPECT_FALSE(Monitor().btnStartStop->isEnabled());
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("セリフ管理"));
  EXPECT_TRUE(ToolFormOpenFlags.Serif);
}

TEST_F(Form, OpeningAProjectLoadsItsFilesAndShowsEveryPage) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  EXPECT_EQ(folder, Window->Projects().GetAbsoluteFolderByIndex(0) + "/");
  ASSERT_EQ(Window->Watchers().Count(), 1);
  EXPECT_EQ(Window->Watchers().GetWatchers(0)->Name, "音声合成ソフト");
  EXPECT_EQ(Status(), QStringLiteral("監視フォルダが設定されていません"));
  EXPECT_TRUE(fs::exists(folder + "Scene.ini"));  // the new scene "01"
  EXPECT_EQ(Window->Scenes().Filename, folder + "Scene.ini");
  EXPECT_EQ(Window->PanelManager()->ActiveIndex(), spScene);
  for (int page = 0; page < spPageCount; ++page)
    EXPECT_TRUE(Window->PageButton(static_cast<TSerifPage>(page))->isVisible());
  Window->PageButton(spEdit)->trigger();
  EXPECT_EQ(Window->PanelManager()->ActiveIndex(), spEdit);
}

TEST_F(Form, WatchedOutputArrivesAsMessagesAfterTheQuietPeriod) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  EXPECT_EQ(Status(), QStringLiteral("待機中"));
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  EXPECT_EQ(Status(), QStringLiteral("監視中"));
  EXPECT_EQ(Monitor().btnStartStop->text(), QStringLiteral("停止"));  // outside the editor
  EXPECT_TRUE(Window->Watchers().IsStartd());
  ASSERT_TRUE(FirstLookTaken());

  WritePair("line-1", "つむぎ＞こんにちは", 1.0);
  WritePair("line-2", "ずん太（元気）＞やあ！", 0.5);
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 2; }));
  EXPECT_EQ(SceneMsgs().GetMsgs(0)->Voice, "こんにちは");
  EXPECT_EQ(SceneMsgs().GetMsgs(1)->Chara, "ずん太");
  EXPECT_NEAR(SceneMsgs().GetMsgs(0)->WaveLength, 1.0, 0.01);
  EXPECT_EQ(Window->FrameScene()->SceneMsg()->ListBox()->count(), 2);
  EXPECT_EQ(Window->Charas().Count(), 2);
  const std::string folder = Window->ProjectFolder();
  for (const auto& msg : SceneMsgs()) {
    EXPECT_TRUE(fs::exists(folder + msg->FileNameWave));
    EXPECT_TRUE(fs::exists(folder + msg->FileNameText));
  }
  EXPECT_TRUE(p2test::WaitFor([&] { return fs::is_empty(Output.path()); }));

  // The same names again: a second message, no earlier file overwritten.
  WritePair("line-1", "つむぎ＞また来たよ", 0.5);
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 3; }));
  EXPECT_NE(SceneMsgs().GetMsgs(2)->FileNameText, SceneMsgs().GetMsgs(0)->FileNameText);
  std::ifstream first(folder + SceneMsgs().GetMsgs(0)->FileNameText);
  std::string text((std::istreambuf_iterator<char>(first)), {});
  EXPECT_EQ(text, "つむぎ＞こんにちは");

  TSerifSceneList saved;
  saved.Filename = folder + "Scene.ini";
  saved.LoadFromFile();
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved.GetScenes(0)->Msgs().Count(), 3);
}

TEST_F(Form, AnUnpairedFileWaitsInTheWatchedFolder) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());
  p2test::WriteFile(Output / "alone.txt", "つむぎ＞相手がいない");
  QTest::qWait(1200);
  EXPECT_EQ(SceneMsgs().Count(), 0);
  EXPECT_TRUE(fs::exists(Output / "alone.txt"));
  MakeVoice(Output / "alone.wav", 0.3);
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 1; }));
  EXPECT_EQ(SceneMsgs().GetMsgs(0)->Voice, "相手がいない");
}

TEST_F(Form, EditingTheWatchersWhileWatchingStopsWatching) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(Window->Watchers().IsStartd());
  TFrameSerifWatcherList* page = Window->FrameWatchers();
  page->ShowList(&Window->Watchers());
  Window->Watchers().GetWatchers(0)->DelaySec = 0.01;  // as the grid writes it
  page->Grid()->OnDataChange(page->Grid());
  EXPECT_FALSE(Window->Watchers().IsStartd());
  EXPECT_EQ(Status(), QStringLiteral("待機中"));
  EXPECT_EQ(Monitor().btnStartStop->text(), QStringLiteral("開始"));
  EXPECT_DOUBLE_EQ(Window->Watchers().GetWatchers(0)->DelaySec, 0.1);  // raised to the least delay
  EXPECT_TRUE(fs::exists(Window->ProjectFolder() + "Watchers.ini"));

  Window->Watchers().GetWatchers(0)->Folder = Data.SerifFolder();  // inside the data folder: refused
  page->Grid()->OnDataChange(page->Grid());
  EXPECT_EQ(Window->Watchers().GetWatchers(0)->Folder, Output.path().string());
}

TEST_F(Form, ClosingWhileWatchingKeepsTheToolAndOpeningAnotherProjectStops) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  EXPECT_FALSE(Window->close());  // hidden or minimised, not closed
  EXPECT_TRUE(ToolFormOpenFlags.Serif);
  EXPECT_TRUE(Window->Watchers().IsStartd());

  Window->Projects().ProjectAdd()->ProjectName = "二つ目";
  Window->OpenProject(1);
  EXPECT_FALSE(Window->Watchers().IsStartd());
  EXPECT_EQ(Monitor().WatchState(), TSerifWatchState::swsStandby);
  EXPECT_TRUE(Window->close());
  EXPECT_FALSE(ToolFormOpenFlags.Serif);
  EXPECT_TRUE(fs::exists(Data.SerifFolder() + "SerifWindow.ini"));
}

TEST_F(Form, LineBreakSettingReachesTheSelectedScene) {
  Window->OpenProject(0);
  TSerifSceneMsgItem* msg = p2test::AddMsg(SceneMsgs(), "甲", "あいうえお");
  Window->FrameScene()->View();
  TFrameSerifConfig* page = Window->FrameConfig();
  Window->Config().EnterPos = 3;
  page->Grid()->OnChange(page->Grid(), "3", 1, 2);  // the third row
  page->Grid()->OnDataChange(page->Grid());
  EXPECT_EQ(msg->Voice, "あいう\r\nえお");
  TSerifConfigItem saved;
  saved.Filename = Window->ProjectFolder() + "Config.ini";
  saved.LoadFromFile();
  EXPECT_EQ(saved.EnterPos, 3);
}

TEST_F(Form, AProjectDeletedWhileOpenIsNotWrittenBack) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  p2test::AddMsg(SceneMsgs(), "甲", "消える");
  Window->FrameProject()->ListBox()->SetConfirmFunction([](const std::string&) { return mrOk; });
  Window->FrameProject()->ListBox()->SetItemIndex(0);
  Window->FrameProject()->ListBox()->ItemDelete();
  EXPECT_FALSE(fs::exists(folder));
  Window->FrameScene()->SceneMsg()->OnChange(Window->FrameScene()->SceneMsg());
  Window->RequestClose();
  EXPECT_FALSE(fs::exists(folder));
}
