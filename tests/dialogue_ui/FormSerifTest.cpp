#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "SerifUiFixture.h"
#include "common/FailureBoxes.h"
#include "common/MessageBoxWatch.h"
#include "common/RunCommand.h"
#include "common/Unprivileged.h"
#include "common/WatchBatches.h"
#include "dialogue/AviUtl2Serif.h"
#include "dialogue/SerifWatcherList.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifConfig.h"
#include "dialogue/ui/FrameSerifEdit.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifWatcher.h"
#include "dialogue/ui/FrameSerifWatcherList.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "host/Host.h"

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
  p2test::TempDir Staging;
  TFormSerif* Window = nullptr;
  std::vector<std::string> Reported;  // errors shown to the user

  void SetUp() override {
    ToolFormOpenFlags.Serif = false;
    SetUiErrorReporter([this](const std::string& message) { Reported.push_back(message); });
    Window = new TFormSerif;
    Window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (Window) Window->RequestClose();
    delete Window;
    ToolFormOpenFlags.Serif = false;
    SetUiErrorReporter(nullptr);
  }
  TFrameSerifWatcher& Monitor() { return *Window->FrameMonitor(); }
  QString Status() { return Monitor().LabelStatus->text(); }
  std::string Activity() { return Monitor().LabelWatch->text().toStdString(); }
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
    const auto batches = p2test::CountWatchBatches(Window->Watchers().GetWatchers(0)->Watch());
    return p2test::WaitFor([&] { return *batches > 0; });
  }
  // Watches `folder`, starts, and takes the folder away until the monitor is back on standby
  // (its message line names the folder lost).
  bool WatchedFolderLost(const fs::path& folder) {
    fs::create_directories(folder);
    WatchFolder(folder);
    QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
    if (!FirstLookTaken()) return false;
    fs::remove_all(folder);
    return p2test::WaitFor([&] { return Status() == QStringLiteral("待機中"); });
  }
  // Counts the hand-overs that follow the folder event in which `file` was deleted.
  std::shared_ptr<int> HandOversAfterDeletionOf(const fs::path& file) {
    auto deleted = std::make_shared<bool>(false);
    auto handOvers = std::make_shared<int>(0);
    TFolderWatch& watch = Window->Watchers().GetWatchers(0)->Watch();
    watch.OnFileChange = [deleted, name = file.string(), deliver = watch.OnFileChange](
                             TFolderWatch& w, const TStringList& added, const TStringList& gone,
                             const TStringList& updated) {
      if (std::find(gone.begin(), gone.end(), name) != gone.end()) *deleted = true;
      if (deliver) deliver(w, added, gone, updated);
    };
    TSerifWatcherList& watchers = Window->Watchers();
    watchers.OnDetectedFiles = [deleted, handOvers, detect = watchers.OnDetectedFiles](
                                   const std::vector<std::string>& files, int& errLine) {
      const bool after = *deleted;
      if (detect) detect(files, errLine);
      if (after) ++*handOvers;
    };
    return handOvers;
  }
};

// The window inside the editor stand-in.
struct FormInEditor : Form {
  THost Host;
  void SetUp() override {
    EditHandle = Host.EditHandle();
    InsideEditorFlag = true;
    Form::SetUp();
  }
  void TearDown() override {
    Form::TearDown();
    EditHandle = nullptr;
    InsideEditorFlag = false;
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

// Closing the window saves the open project's scenes while the window is
// still there: a save that fails is shown in a box on it, once, and the
// window goes all the same.
TEST_F(Form, ScenesThatCannotBeSavedAtCloseAreShownOnTheWindow) {
  Window->OpenProject(0);
  const std::string scenes = Window->ProjectFolder() + kSerifSceneFile;
  p2test::AddMsg(SceneMsgs(), "甲", "閉じる前の行");
  fs::remove(scenes);
  fs::create_directory(scenes);
  SetUiErrorReporter(nullptr);
  p2test::TMessageBoxWatch boxes;
  Window->close();
  ASSERT_TRUE(boxes.WaitForBoxes());
  EXPECT_NE(boxes.Seen()[0].Text.find(FileErrorText("ファイルを書き込めません", scenes)), std::string::npos)
      << boxes.Seen()[0].Text;
  EXPECT_EQ(boxes.Seen()[0].Parent.data(), Window);
  EXPECT_FALSE(Window->isVisible());
  delete Window;
  Window = nullptr;
  QApplication::processEvents();
  EXPECT_EQ(boxes.Seen().size(), 1u);
}

// However the window is shown, what fails while it sets itself up is told on
// it, not on the window the user touched last: here its first project, whose
// folder cannot be made.
TEST(FormStart, AStartStepThatFailsIsToldOnTheWindow) {
  p2test::SerifDataFolder data;
  ToolFormOpenFlags.Serif = false;
  const std::string serifFolder = data.SerifFolder();
  fs::permissions(serifFolder, fs::perms::owner_write, fs::perm_options::remove);
  const p2test::TWatchingUserInput watch;
  p2test::TInputElsewhere elsewhere;
  p2test::TMessageBoxWatch boxes;
  TFormSerif window;
  {
    p2test::TUnprivileged unprivileged;
    window.show();
  }
  fs::permissions(serifFolder, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(boxes.WaitForBoxes());
  p2test::ExpectAboveTool(boxes.Seen()[0], &window);
  EXPECT_NE(boxes.Seen()[0].Text.find("プロジェクトフォルダを作成できません: " + serifFolder), std::string::npos)
      << boxes.Seen()[0].Text;
  window.RequestClose();
}

// A speech program writing its voice in pieces, slower than the quiet period
// per file but with gaps shorter than it.
TEST_F(Form, AVoiceStillBeingWrittenArrivesWhole) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  Window->Watchers().GetWatchers(0)->DelaySec = 0.5;
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());

  const fs::path whole = Staging.path() / "line.wav";
  ASSERT_FALSE(
      p2test::RunCommand("sox -q -n -r 44100 -c 1 -b 16 '" + whole.string() + "' trim 0 3 && echo ok").empty());
  const std::string bytes = ReadFileBytes(whole);
  p2test::WriteFile(Output / "line.txt", "つむぎ＞ゆっくり");
  std::thread writer([&] {
    std::ofstream out(Output / "line.wav", std::ios::binary);
    const size_t chunk = bytes.size() / 10 + 1;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      out.write(bytes.data() + at, static_cast<std::streamsize>(std::min(chunk, bytes.size() - at)));
      out.flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  const bool arrived = p2test::WaitFor([&] { return SceneMsgs().Count() > 0; });
  writer.join();
  ASSERT_TRUE(arrived);
  ASSERT_EQ(SceneMsgs().Count(), 1);
  EXPECT_NEAR(SceneMsgs().GetMsgs(0)->WaveLength, 3.0, 0.01);
  EXPECT_EQ(fs::file_size(Window->ProjectFolder() + SceneMsgs().GetMsgs(0)->FileNameWave), bytes.size());
}

// A project file cannot be saved (the cast after the scenes were, or the
// scenes themselves): the batch is not taken in, and once the blocker is gone
// every line arrives exactly once.
TEST_F(Form, AFailedSaveOfAReceivedPairTakesNothingIn) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());

  std::vector<std::string> expected;
  int round = 0;
  for (const char* blocked : {"Charas.ini", "Scene.ini"}) {
    const std::string first = "line-" + std::to_string(++round), second = "line-" + std::to_string(++round);
    const int before = SceneMsgs().Count();
    const size_t errors = Reported.size();
    fs::remove(folder + blocked);
    fs::create_directory(folder + blocked);
    WritePair(first, "つむぎ＞" + first, 0.3);
    ASSERT_TRUE(p2test::WaitFor([&] { return Reported.size() > errors; })) << blocked;
    EXPECT_FALSE(Monitor().LabelWatch->text().isEmpty());
    EXPECT_EQ(SceneMsgs().Count(), before) << blocked;
    EXPECT_EQ(Window->Charas().Count(), before == 0 ? 0 : 1) << blocked;
    EXPECT_TRUE(fs::exists(Output / (first + ".wav")));

    fs::remove(folder + blocked);
    WritePair(second, "つむぎ＞" + second, 0.3);
    ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() >= before + 2; })) << blocked;
    expected.push_back(first);
    expected.push_back(second);
    TSerifSceneList saved;
    saved.Filename = folder + "Scene.ini";
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 1);
    std::vector<std::string> lines;
    for (const auto& msg : saved.GetScenes(0)->Msgs()) {
      lines.push_back(msg->Voice);
      EXPECT_TRUE(fs::exists(folder + msg->FileNameWave)) << msg->FileNameWave;
    }
    EXPECT_EQ(lines, expected) << blocked;
    EXPECT_EQ(Window->Charas().Count(), 1);
  }
}

// A text in an encoding the tool does not read stays in the watched folder,
// and the window names it.
TEST_F(Form, AnUnreadableTextStaysAndIsNamed) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());
  WritePair("euc", "\xA4\xC4\xA4\xE0\xA4\xAE\xA1\xE4\xA4\xB3\xA4\xF3", 0.2);  // つむぎ＞こん in EUC-JP
  ASSERT_TRUE(p2test::WaitFor([&] { return Monitor().LabelWatch->text().contains(QStringLiteral("euc.txt")); }));
  EXPECT_EQ(SceneMsgs().Count(), 0);
  EXPECT_EQ(Window->Charas().Count(), 0);
  EXPECT_TRUE(fs::exists(Output / "euc.txt"));
  EXPECT_TRUE(fs::exists(Output / "euc.wav"));
}

// Deleting the open project closes it: nothing is written for it again.
TEST_F(Form, DeletingTheOpenProjectClosesIt) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  Window->ShowPage(spProject);
  auto* list = Window->FrameProject()->ListBox();
  list->SetConfirmFunction([](const std::string&) { return mrOk; });
  list->SetItemIndex(0);
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_FALSE(fs::exists(folder));

  EXPECT_EQ(Window->ProjectFolder(), "");
  EXPECT_FALSE(Window->Watchers().IsStartd());
  EXPECT_EQ(Window->PanelManager()->ActiveIndex(), spProject);
  EXPECT_TRUE(Window->PageButton(spProject)->isVisible());
  for (int page = spScenario; page < spPageCount; ++page)
    EXPECT_FALSE(Window->PageButton(static_cast<TSerifPage>(page))->isVisible()) << page;
  EXPECT_EQ(Status(), QStringLiteral("監視するアプリが設定されていません"));
  WritePair("late", "つむぎ＞遅れて", 0.2);
  QTest::qWait(800);
  Window->RequestClose();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(Output / "late.txt"));
  EXPECT_TRUE(Reported.empty()) << Reported.front();
}

// A pair with a CP932 file name, from an archive made on a Japanese system,
// keeps every project file valid UTF-8.
TEST_F(Form, ACp932NamedPairKeepsTheProjectReadable) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  Window->Charas().AddChara("先生");
  Window->Charas().SaveToFile();
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());
  WritePair("0001_\x82\xB8\x82\xF1\x82\xBE_x", "hello", 0.3);  // 0001_ずんだ_x
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 1; }));
  EXPECT_EQ(SceneMsgs().GetMsgs(0)->Chara, "ずんだ");

  for (const char* file : {"Scene.ini", "Charas.ini"}) {
    bool multiByte = false;
    EXPECT_TRUE(IsValidUtf8Bytes(ReadFileBytes(folder + file), multiByte)) << file;
  }
  TSerifCharaList cast;
  cast.Filename = folder + "Charas.ini";
  cast.LoadFromFile();
  ASSERT_EQ(cast.Count(), 2);
  EXPECT_EQ(cast.GetCharas(0)->Name, "先生");
  EXPECT_EQ(cast.GetCharas(1)->Name, "ずんだ");
  TSerifSceneList saved;
  saved.Filename = folder + "Scene.ini";
  saved.LoadFromFile();
  EXPECT_EQ(saved.GetScenes(0)->Msgs().GetMsgs(0)->Chara, "ずんだ");
}

// A project whose scene file cannot be read is not opened, and closing the
// tool does not write over the file.
TEST_F(Form, AProjectFileThatFailsToLoadIsNeverOverwritten) {
  Window->Projects().ProjectAdd()->ProjectName = "壊れた";
  const std::string broken = Window->Projects().GetAbsoluteFolderByIndex(1) + "/";
  fs::create_directories(broken);
  const std::string bytes = "[Root]\r\n[0]\r\n{Root}\r\nName=\x82\xB8\r\n";
  p2test::WriteFile(broken + "Scene.ini", bytes);
  Window->OpenProject(1);
  EXPECT_EQ(Window->ProjectFolder(), "");
  ASSERT_FALSE(Reported.empty());
  EXPECT_NE(Reported.back().find("Scene.ini"), std::string::npos) << Reported.back();

  Window->OpenProject(0);
  Window->OpenProject(1);
  EXPECT_EQ(Window->ProjectFolder(), Window->Projects().GetAbsoluteFolderByIndex(0) + "/");
  Window->RequestClose();
  delete Window;
  Window = nullptr;
  EXPECT_EQ(ReadFileBytes(broken + "Scene.ini"), bytes);
}

// The watched folder removed, or moved away and made again, while watched: the
// window says watching ended, and starting again takes what the folder holds by then.
TEST_F(Form, AWatchedFolderThatGoesAwayStopsWatchingAndStartOffersItsFiles) {
  Window->OpenProject(0);
  const fs::path out = Output / "out";
  const std::vector<std::pair<const char*, std::function<void()>>> ways{
      {"removed", [&] { fs::remove_all(out); }},
      {"moved away and made again",
       [&] {
         fs::rename(out, Output / "out.old");
         fs::create_directory(out);
       }},
  };
  for (const auto& [way, leave] : ways) {
    fs::create_directories(out);
    WatchFolder(out);
    QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
    ASSERT_EQ(Status(), QStringLiteral("監視中")) << way;
    ASSERT_TRUE(FirstLookTaken()) << way;

    leave();
    ASSERT_TRUE(p2test::WaitFor([&] { return Status() == QStringLiteral("待機中"); })) << way;
    EXPECT_FALSE(Window->Watchers().IsStartd()) << way;
    EXPECT_TRUE(Monitor().LabelWatch->text().contains(QString::fromStdString(out.string()))) << way;

    const int before = SceneMsgs().Count();
    fs::create_directories(out);
    MakeVoice(out / "back.wav", 0.3);
    p2test::WriteFile(out / "back.txt", std::string("つむぎ＞") + way);
    QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
    EXPECT_EQ(Status(), QStringLiteral("監視中")) << way;
    ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == before + 1; })) << way;
    EXPECT_EQ(SceneMsgs().GetMsgs(before)->Voice, way);
    QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);  // 停止
    ASSERT_EQ(Status(), QStringLiteral("待機中")) << way;
  }
}

// The open project's folder moved out of the data folder while watching: the
// project is closed as when it is deleted here, and a pair dropped then stays
// in the watched folder.
TEST_F(Form, AProjectFolderMovedAwayWhileWatchingClosesTheProject) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  const fs::path project = folder.substr(0, folder.size() - 1);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());

  const fs::path moved = Staging / "moved";
  fs::rename(project, moved);
  const std::vector<std::string> files = p2test::FileNamesIn(moved);
  WritePair("dropped", "つむぎ＞置いていく", 0.2);
  ASSERT_TRUE(p2test::WaitFor([&] { return Window->ProjectFolder().empty(); }));
  EXPECT_FALSE(Window->Watchers().IsStartd());
  EXPECT_EQ(Status(), QStringLiteral("監視するアプリが設定されていません"));
  EXPECT_EQ(Window->PanelManager()->ActiveIndex(), spProject);
  EXPECT_TRUE(Monitor().LabelWatch->text().contains(QString::fromStdString(project.string())))
      << Monitor().LabelWatch->text().toStdString();
  EXPECT_EQ(p2test::FileNamesIn(Output.path()), (std::vector<std::string>{"dropped.txt", "dropped.wav"}));
  // Its row is gone from the list and from the list's file, as after a deletion here.
  const std::string name = project.filename().string();
  EXPECT_EQ(Window->Projects().IndexOfFolder(name), -1);
  EXPECT_EQ(Window->FrameProject()->ListBox()->count(), Window->Projects().Count());
  TSerifProjectList saved(Window->Projects().ProjectFolder(), kSerifProjectFile);
  EXPECT_EQ(saved.IndexOfFolder(name), -1);
  Window->RequestClose();
  EXPECT_FALSE(fs::exists(project));
  EXPECT_EQ(p2test::FileNamesIn(moved), files);
  EXPECT_TRUE(Reported.empty()) << Reported.front();
}

// A failure stays on the status line while the sources just taken are
// deleted and their folder event, which brings nothing new, is handled; the
// next batch's result replaces it.
TEST_F(Form, AFailureStaysShownAfterTheTakenSourcesAreDeleted) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());
  struct Case {
    const char* what;
    bool refusedSend;  // sending at once while the editor refuses (it has no edit handle to give)
    const char* unreadable;
    QString shown;
  };
  const Case cases[] = {
      {"auto-send refused", true, nullptr, QStringLiteral("セリフ送信失敗: ")},
      {"unreadable text beside a good pair", false, "euc", QStringLiteral("テキストを読み取れない")},
  };
  QString before;
  for (const Case& c : cases) {
    const std::string good = std::string("good-") + (c.refusedSend ? "1" : "2");
    const auto handOversAfter = HandOversAfterDeletionOf(Output / (good + ".txt"));
    const int count = SceneMsgs().Count();
    Window->FrameScene()->SetAutoSend(c.refusedSend);
    InsideEditorFlag = c.refusedSend;
    WritePair(good, "つむぎ＞" + good, 0.2);
    if (c.unreadable) WritePair(c.unreadable, "\xA4\xC4\xA4\xE0\xA4\xAE\xA1\xE4\xA4\xB3\xA4\xF3", 0.2);  // EUC-JP
    const bool arrived = p2test::WaitFor([&] { return SceneMsgs().Count() == count + 1; });
    InsideEditorFlag = false;
    Window->FrameScene()->SetAutoSend(false);
    ASSERT_TRUE(arrived) << c.what;
    ASSERT_TRUE(p2test::WaitFor([&] { return *handOversAfter > 0; })) << c.what;
    const QString text = Monitor().LabelWatch->text();
    EXPECT_TRUE(text.contains(c.shown)) << c.what << ": " << text.toStdString();
    if (!before.isEmpty()) {
      EXPECT_FALSE(text.contains(before)) << c.what << ": " << text.toStdString();
    }
    before = c.shown;
  }
}

// What went wrong is told in the window, never only on the error output.
TEST_F(Form, FailuresAreToldInTheWindow) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());
  // Sending at once while the editor refuses (it has no edit handle to give).
  Window->FrameScene()->SetAutoSend(true);
  InsideEditorFlag = true;
  WritePair("sent", "つむぎ＞送る", 0.2);
  const bool arrived = p2test::WaitFor([&] { return SceneMsgs().Count() == 1; });
  InsideEditorFlag = false;
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(Monitor().LabelWatch->text().startsWith(QStringLiteral("セリフ送信失敗: ")))
      << Monitor().LabelWatch->text().toStdString();

  // A watched folder inside the data folder.
  TFrameSerifWatcherList* watchers = Window->FrameWatchers();
  Window->Watchers().GetWatchers(0)->Folder = Data.SerifFolder();
  watchers->Grid()->OnDataChange(watchers->Grid());
  EXPECT_EQ(Monitor().LabelWatch->text(), QStringLiteral("データフォルダ内のフォルダは監視できません"));

  // A gap typed as letters.
  Window->Config().SecStart = 0.25;
  TFrameSerifConfig* config = Window->FrameConfig();
  config->ShowItem(&Window->Config());
  Window->ShowPage(spConfig);
  TListViewRTTI* grid = config->Grid();
  grid->SetItemIndex(0);
  grid->EditBegin(1);
  QApplication::processEvents();
  auto* edit = qobject_cast<QLineEdit*>(grid->ComponentEdit());
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(Window->Config().SecStart, 0.25);
  ASSERT_FALSE(Reported.empty());
  EXPECT_NE(Reported.back().find("セリフ前(秒)"), std::string::npos) << Reported.back();
  ListViewEditPlugins().ClearInstances();
}

// Lines sent as they arrive are saved where they were placed, each batch's
// last one too: read back after the project is opened again, every card is
// placed and listed for correction.
TEST_F(FormInEditor, LinesSentAsTheyArriveAreSavedWithTheirPlacement) {
  Window->OpenProject(0);
  const std::string folder = Window->ProjectFolder();
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_EQ(Status(), QStringLiteral("流入中"));
  ASSERT_TRUE(FirstLookTaken());
  WritePair("line-1", "つむぎ＞一つ目", 0.5);
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 1; }));
  WritePair("line-2", "つむぎ＞二つ目", 0.5);
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 2; }));

  TSerifSceneList saved;
  saved.Filename = folder + "Scene.ini";
  saved.LoadFromFile();
  ASSERT_EQ(saved.Count(), 1);
  ASSERT_EQ(saved.GetScenes(0)->Msgs().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TSerifSceneMsgItem* msg = saved.GetScenes(0)->Msgs().GetMsgs(i);
    EXPECT_TRUE(msg->IsOutput) << msg->Voice;
    EXPECT_EQ(msg->FrameStart, SceneMsgs().GetMsgs(i)->FrameStart) << msg->Voice;
    EXPECT_EQ(GetSerifObjectText(msg->Layer, msg->FrameStart), msg->Voice);  // where its object lies
  }
  EXPECT_EQ(saved.GetScenes(0)->Msgs().GetMsgs(0)->FrameStart, 1);  // the frame after the cursor

  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);  // 停止
  Window->Projects().ProjectAdd()->ProjectName = "二つ目";
  Window->OpenProject(1);
  Window->OpenProject(0);
  Window->PageButton(spEdit)->trigger();
  TSerifSceneMsgListBoxEditor* corrections = Window->FrameEdit()->ListBox();
  ASSERT_EQ(corrections->count(), 2);
  EXPECT_EQ(corrections->Msg(1)->Voice, "二つ目");
}

// Sent as they arrive: a pair whose voice gives no length stays in the watched
// folder, the status line names the voice and why, and nothing is placed; a
// take cut off in its sound arrives with the length of the sound it holds.
TEST_F(FormInEditor, AVoiceThatCannotBeReadStaysAndNothingIsPlaced) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_EQ(Status(), QStringLiteral("流入中"));
  ASSERT_TRUE(FirstLookTaken());
  const std::string whole = p2test::SilentWaveBytes(1.0);
  const struct {
    const char* base;
    std::string text;
    std::string voice;
    QString why;
  } cases[] = {
      {"empty", "つむぎ＞空", "", QStringLiteral("空のファイル")},
      {"header", "つむぎ＞途中まで", whole.substr(0, 30), QStringLiteral("ヘッダーが途中で切れています")},
      {"text29", "つむぎ＞" + std::string(17, 'a'), "", QStringLiteral("空のファイル")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    ASSERT_EQ(c.text.size() == 29, std::string(c.base) == "text29");
    const fs::path voice = Output / (std::string(c.base) + ".wav");
    p2test::WriteFile(voice, c.voice);
    p2test::WriteFile(Output / (std::string(c.base) + ".txt"), c.text);
    ASSERT_TRUE(p2test::WaitFor([&] {
      return Monitor().LabelWatch->text().contains(QString::fromStdString(voice.filename().string()));
    })) << Activity();
    EXPECT_TRUE(Monitor().LabelWatch->text().contains(c.why)) << Activity();
    EXPECT_EQ(SceneMsgs().Count(), 0);
    EXPECT_EQ(Host.Timeline().Count(), 0u);
    EXPECT_TRUE(fs::exists(voice));
    EXPECT_TRUE(fs::exists(Output / (std::string(c.base) + ".txt")));
  }

  p2test::WriteFile(Output / "cut.wav", whole.substr(0, 44 + 8000));
  p2test::WriteFile(Output / "cut.txt", "つむぎ＞切れた");
  ASSERT_TRUE(p2test::WaitFor([&] { return SceneMsgs().Count() == 1; }));
  EXPECT_DOUBLE_EQ(SceneMsgs().GetMsgs(0)->WaveLength, 0.5);
  EXPECT_EQ(Host.Timeline().Count(), 2u);  // its voice and its line
  EXPECT_FALSE(fs::exists(Output / "cut.wav"));
}

// A message of any length leaves the window as wide as it was (and as it is
// saved); what does not fit is in the tooltip.
TEST_F(Form, ALongMessageKeepsTheWindowWidth) {
  Window->resize(340, 500);
  Window->OpenProject(0);
  QApplication::processEvents();
  const int width = Window->width();
  const fs::path out = Output / std::string(150, 'x') / "音声合成ソフトの出力フォルダ";
  ASSERT_TRUE(WatchedFolderLost(out));
  Monitor().AddWatch(std::string(40, 'y'));  // a second line of the same hand-over
  QApplication::processEvents();

  EXPECT_EQ(Window->width(), width);
  const TSerifWatchLabel* label = Monitor().LabelWatch;
  EXPECT_LE(label->geometry().right(), Monitor().width());
  EXPECT_TRUE(label->toolTip().contains(QString::fromStdString(out.string())));
  EXPECT_TRUE(label->toolTip().endsWith(QString(40, QLatin1Char('y'))));
  const QStringList lines = label->ShownLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_LE(lines.size(), TSerifWatchLabel::kMaxLines);
  for (const QString& line : lines)
    EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
  EXPECT_GE(label->height(), static_cast<int>(lines.size()) * label->fontMetrics().lineSpacing());

  Window->RequestClose();
  TRTTIFormBounds bounds;
  bounds.Filename = Data.SerifFolder() + "SerifWindow.ini";
  ASSERT_TRUE(bounds.LoadFromFile());
  EXPECT_EQ(bounds.Width, width);
}

// "解析中" lasts while something can be analysed: stopping ends it.
TEST_F(Form, StoppingWhileAPairIsWrittenEndsTheBusyText) {
  Window->OpenProject(0);
  WatchFolder(Output.path());
  Window->Watchers().GetWatchers(0)->DelaySec = 60;  // the pair is still being written
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  ASSERT_TRUE(FirstLookTaken());
  WritePair("line", "つむぎ＞途中", 0.2);
  ASSERT_TRUE(p2test::WaitFor([&] { return Monitor().LabelWatch->text() == QStringLiteral("解析中"); }));
  QTest::mouseClick(Monitor().btnStartStop, Qt::LeftButton);
  EXPECT_EQ(Status(), QStringLiteral("待機中"));
  EXPECT_EQ(Activity(), "");
}

// What the status line says of one project leaves when another is opened; a
// failure of the project still open stays.
TEST_F(Form, AMessageAboutOneProjectLeavesWhenAnotherIsOpened) {
  Window->Projects().ProjectAdd()->ProjectName = "二つ目";
  Window->Projects().ProjectAdd()->ProjectName = "壊れた";
  Window->FrameProject()->ShowList();
  const std::string broken = Window->Projects().GetAbsoluteFolderByIndex(2) + "/";
  fs::create_directories(broken);
  p2test::WriteFile(broken + "Scene.ini", "[Root]\r\n[0]\r\n{Root}\r\nName=\x82\xB8\r\n");
  Window->OpenProject(0);
  const fs::path out = Output / "out";
  ASSERT_TRUE(WatchedFolderLost(out));
  const std::string gone = Activity();
  ASSERT_NE(gone.find(out.string()), std::string::npos) << gone;

  Window->OpenProject(2);  // cannot be read: the first project stays open, and so does its failure
  EXPECT_EQ(Activity(), gone);
  Window->OpenProject(0);  // already open
  EXPECT_EQ(Activity(), gone);
  Window->OpenProject(1);
  EXPECT_EQ(Activity(), "");
  EXPECT_EQ(Monitor().LabelWatch->toolTip().toStdString(), "");
  EXPECT_EQ(Status(), QStringLiteral("監視フォルダが設定されていません"));

  // Nor does one outlive its project when that is deleted.
  TFrameSerifWatcherList* watchers = Window->FrameWatchers();
  Window->Watchers().GetWatchers(0)->Folder = Data.SerifFolder();
  watchers->Grid()->OnDataChange(watchers->Grid());
  ASSERT_NE(Activity(), "");
  Window->ShowPage(spProject);
  auto* list = Window->FrameProject()->ListBox();
  list->SetConfirmFunction([](const std::string&) { return mrOk; });
  list->SetItemIndex(1);
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(Window->ProjectFolder(), "");
  EXPECT_EQ(Activity(), "");
}
