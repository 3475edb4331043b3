/*
 * Tests the alias-sync page on its own: its four settings rows, saving each change at once,
 * settings kept per project, and executing into an editor host, where new copies replace the
 * page's own while a refused or empty execute reports why and keeps what was placed. PickedFile
 * replaces the cell dialog service so picking the template returns star.object without a dialog
 * and records the options it was asked with; TearDown puts the previous service back. Edit, Choose
 * and PickTemplate drive the grid's editors: column 1 of a row, a combo choice, and the dialog
 * button of row 2.
 */
#include "music/ui/FrameMusicAliasSync.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>

#include "MusicEditorScope.h"
#include "MusicUiTestSupport.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/CellDialogService.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginDialog.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ListViewRTTI.h"
#include "host/Host.h"

using namespace p2;

namespace {

// Always succeeds with chosen, so every pick gives the same file.
struct PickedFile : TCellDialogService {
  std::string chosen;
  TOpenDialogOptions seen;
  // Keeps the options so a test can check the filter and default extension the page asked for.
  bool PickFile(QWidget*, const TOpenDialogOptions& options, std::string& file) override {
    seen = options;
    file = chosen;
    return true;
  }
};

struct AliasSyncPage : ::testing::Test {
  p2test::TMusicProjectsFixture fixture{"aliassync-page"};
  // sung has the three-note sakura.ust; plain has no song file.
  TMusicProjectItem* sung = nullptr;
  TMusicProjectItem* plain = nullptr;
  TFrameMusicAliasSync frame;
  std::shared_ptr<PickedFile> dialogs = std::make_shared<PickedFile>();
  std::shared_ptr<TCellDialogService> previous;

  void SetUp() override {
    RegisterCellEditors(ListViewEditPlugins(), true);
    previous = SetCellDialogService(dialogs);
    sung = fixture.AddProject("さくら", "sakura.ust", p2test::SakuraUst());
    plain = fixture.AddProject("無題", "", "");
    // A one-object alias, written once and used as the template by every test.
    WriteFileAtomic(fixture.Folder / "star.object", "[0]\r\nlayer=0\r\nframe=0,99\r\n[0.0]\r\neffect.name=図形\r\n");
    dialogs->chosen = PathToUtf8(fixture.Folder / "star.object");
    frame.resize(421, 500);
    frame.show();
    frame.ShowItem(fixture.ProjectsFolder, *sung);
  }
  void TearDown() override {
    ListViewEditPlugins().ClearInstances();
    SetCellDialogService(previous);
  }
  TListViewRTTI* Grid() { return frame.Config()->ListView(); }
  // Selects the row, starts editing column 1 and pumps events so the editor exists; callers cast
  // and check the widget they get.
  QWidget* Edit(int row) {
    Grid()->SetItemIndex(row);
    Grid()->EditBegin(1);
    QApplication::processEvents();
    return Grid()->ComponentEdit();
  }
  void Choose(int row, int choice) {
    auto* combo = qobject_cast<QComboBox*>(Edit(row));
    ASSERT_NE(combo, nullptr) << row;
    // Emitting activated acts as the user picking entry choice, which the page saves at once.
    emit combo->activated(choice);
    QApplication::processEvents();
  }
  void PickTemplate() {
    auto* editor = qobject_cast<TFrameListViewEditPluginDialog*>(Edit(2));
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->btnDialog, Qt::LeftButton);
    QApplication::processEvents();
  }
};

TEST_F(AliasSyncPage, FourRowsInOrder) {
  std::vector<std::string> names, captions;
  for (int i = 0; i < Grid()->ItemCount(); ++i) {
    names.push_back(Grid()->Item(i).Caption);
    captions.push_back(Grid()->GetRTTINames(Grid()->Item(i).Caption)->Caption);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"TrackIndex", "SyncStyle", "AliasSyncFile", "AliasSyncLayer"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"トラック", "同期モード", "オブジェクト", "配置レイヤー"}));
  // Layers are shown from 1, so the first entry reads "レイヤー 1".
  EXPECT_EQ(Grid()->GetRTTINames("AliasSyncLayer")->Strings()[0], "レイヤー 1");
  EXPECT_EQ(Grid()->GetRTTINames("SyncStyle")->Strings().Texts(), (std::vector<std::string>{"テンポ"}));
  EXPECT_EQ(frame.ExecuteButton()->text(), "AviUtl2に反映");
}

TEST_F(AliasSyncPage, EachChangeIsSavedAtOnce) {
  Choose(3, 4);
  PickTemplate();
  EXPECT_EQ(dialogs->seen.Filter, "エリアスファイル (*.Object *.object)");
  EXPECT_EQ(dialogs->seen.DefaultExt, "Object");
  // No explicit save: the layer choice and the template are already in the settings file.
  const std::string saved = ReadFileBytes(fixture.FileOf(*sung, kMusicAliasSyncFile));
  EXPECT_NE(saved.find("AliasSyncLayer=4"), std::string::npos) << saved;
  EXPECT_NE(saved.find("star.object"), std::string::npos) << saved;
}

TEST_F(AliasSyncPage, SwitchingProjectsStartsFromDefaults) {
  Choose(3, 4);
  frame.ShowItem(fixture.ProjectsFolder, *plain);
  // plain starts at the default layer 0, and just showing it writes no settings file.
  EXPECT_EQ(Grid()->Cells(1, 3), "0");
  EXPECT_FALSE(std::filesystem::exists(fixture.FileOf(*plain, kMusicAliasSyncFile)));
  frame.ShowItem(fixture.ProjectsFolder, *sung);
  EXPECT_EQ(Grid()->Cells(1, 3), "4");
}

TEST_F(AliasSyncPage, ExecuteInTheEditorReplacesItsCopies) {
  THost host;
  // EditHandle is pointed at the host so the execute places into it, and cleared at the end.
  EditHandle = host.EditHandle();
  Choose(3, 2);
  PickTemplate();
  QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
  const size_t copies = host.Timeline().Count();
  EXPECT_EQ(copies, 3u);  // one per beat of 140 bpm over the three notes
  for (TTimelineObject* object : host.Timeline().Objects()) EXPECT_EQ(object->Layer, 2);
  QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
  // A second execute removes the copies it placed before, so the count stays at 3.
  EXPECT_EQ(host.Timeline().Count(), copies);
  EditHandle = nullptr;
}

// The tool closed and opened again does not know the copies it placed: the
// editor refuses the new ones on their frames. The page says so and where,
// and keeps what it had.
TEST_F(AliasSyncPage, ARefusedExecuteSaysWhyAndKeepsItsState) {
  // TMusicEditorScope gives an editor host and collects what the page reports.
  p2test::TMusicEditorScope editor;
  Choose(3, 2);
  PickTemplate();
  QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
  const std::vector<TTimelineObject*> placed = editor.Host.Timeline().Objects();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(editor.Reported, std::vector<std::string>{});
  const std::string settings = ReadFileBytes(fixture.FileOf(*sung, kMusicAliasSyncFile));

  // A second frame over the same project has no record of the first frame's copies.
  TFrameMusicAliasSync reopened;
  reopened.show();
  reopened.ShowItem(fixture.ProjectsFolder, *sung);
  QTest::mouseClick(reopened.ExecuteButton(), Qt::LeftButton);
  EXPECT_EQ(editor.Reported, std::vector<std::string>{
                                 "AviUtl2反映失敗: エディタがオブジェクトを作成しませんでした。レイヤー 3 のフレーム " +
                                 std::to_string(placed[0]->FrameStart) + " には既にオブジェクトがあります。"});
  // The refused execute leaves the timeline, the page's placed lists, the layer cell and the
  // settings file all as they were.
  EXPECT_EQ(editor.Host.Timeline().Objects(), placed);
  EXPECT_EQ(reopened.Page().Control().PlacedCount(), 0);
  EXPECT_EQ(reopened.Page().Placed().Count(), 0);
  EXPECT_EQ(reopened.Config()->ListView()->Cells(1, 3), "2");
  EXPECT_EQ(ReadFileBytes(fixture.FileOf(*sung, kMusicAliasSyncFile)), settings);
}

// A layer where an object of the user's lies: the page says so before it
// deletes anything, so the copies of its last execute stay, and stay its own.
TEST_F(AliasSyncPage, ARefusedExecuteKeepsTheCopiesOfTheLastOne) {
  p2test::TMusicEditorScope editor;
  TTimeline& timeline = editor.Host.Timeline();
  Choose(3, 1);
  PickTemplate();
  QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
  const std::vector<TTimelineObject*> copies = timeline.Objects();
  ASSERT_EQ(copies.size(), 3u);
  // The user's object takes the middle copy's frames, one layer below where the next execute will
  // place.
  const int32_t start = copies[1]->FrameStart, end = copies[1]->FrameEnd;
  TTimelineObject* user = timeline.CreateFromAlias("[0]\r\nlayer=4\r\nframe=" + std::to_string(start) + "," +
                                                       std::to_string(end) + "\r\n[0.0]\r\neffect.name=図形\r\n",
                                                   4, start, end - start);
  ASSERT_NE(user, nullptr);

  Choose(3, 4);
  QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
  // Choice 4 is reported as layer 5, at the frame where the user's object starts.
  EXPECT_EQ(editor.Reported, std::vector<std::string>{
                                 "AviUtl2反映失敗: エディタがオブジェクトを作成しませんでした。レイヤー 5 のフレーム " +
                                 std::to_string(start) + " には既にオブジェクトがあります。"});
  std::vector<TTimelineObject*> kept = copies;
  kept.push_back(user);
  const std::vector<TTimelineObject*> after = timeline.Objects();
  EXPECT_EQ(std::set(after.begin(), after.end()), std::set(kept.begin(), kept.end()));
  // The three copies of the last execute are still counted as the page's own.
  EXPECT_EQ(frame.Page().Control().PlacedCount(), 3);

  // Back on their layer the new copies replace them.
  Choose(3, 1);
  QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
  // No new report, and only the user's object stays off layer 1.
  EXPECT_EQ(editor.Reported.size(), 1u);
  ASSERT_EQ(timeline.Count(), 4u);
  for (TTimelineObject* object : timeline.Objects()) EXPECT_EQ(object->Layer, object == user ? 4 : 1);
}

// Nothing to place: the page says why, and the copies placed before stay.
TEST_F(AliasSyncPage, AnExecuteWithNothingToPlaceSaysSo) {
  // Each case empties the execute its own way after a first one on sung, track 0, has placed three
  // copies.
  const struct {
    const char* name;
    std::function<void()> empty;
    std::string said;
  } cases[] = {
      {"a song without notes",
       [&] {
         // plain starts from defaults, so the template is picked again.
         frame.ShowItem(fixture.ProjectsFolder, *plain);
         PickTemplate();
       },
       "曲に音符がありません。"},
      {"a track without notes", [&] { Choose(0, 1); }, "トラック 1 に音符がありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p2test::TMusicEditorScope editor;
    // Each round starts from sung with its first track and a template, in a fresh editor scope.
    frame.ShowItem(fixture.ProjectsFolder, *sung);
    Choose(0, 0);
    PickTemplate();
    QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
    const std::vector<TTimelineObject*> copies = editor.Host.Timeline().Objects();
    ASSERT_EQ(copies.size(), 3u);
    c.empty();
    QTest::mouseClick(frame.ExecuteButton(), Qt::LeftButton);
    EXPECT_EQ(editor.Reported,
              std::vector<std::string>{"AviUtl2反映失敗: 配置するオブジェクトがありません。" + c.said});
    // The copies placed before the empty execute stay.
    EXPECT_EQ(editor.Host.Timeline().Objects(), copies);
  }
}

}  // namespace
