/*
 * Checks the project list page of the music tool: listing, toolbar captions, and the open, copy,
 * delete, move and reload actions. The page's callbacks only append a name and a row index to
 * events, so each test can compare the exact sequence of requests it caused. The project list file
 * is reread from disk to see that each change was saved at once.
 */
#include "music/ui/FrameMusicProject.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "MusicUiTestSupport.h"
#include "foundation/FileUtils.h"
#include "music/ui/MusicToolBar.h"

using namespace p2;

namespace {

struct ProjectPage : ::testing::Test {
  p2test::TMusicProjectsFixture fixture{"project-page"};
  TFrameMusicProject frame;
  std::vector<std::pair<std::string, int>> events;

  void SetUp() override {
    fixture.AddProject("一曲目", "one.ust", p2test::SakuraUst());
    fixture.AddProject("二曲目", "two.ust", p2test::SakuraUst());
    frame.resize(421, 500);
    frame.SetProjects(fixture.Projects.get());
    // Each callback records its kind with the row index, or -1 when it has none.
    frame.OnProjectOpen = [this](QObject*, int index) { events.push_back({"open", index}); };
    frame.OnProjectDeleteIni = [this](QObject*, int index) { events.push_back({"reload", index}); };
    frame.OnFileOpenClick = [this](QObject*) { events.push_back({"file", -1}); };
    frame.OnFileCopyOpenClick = [this](QObject*) { events.push_back({"music", -1}); };
    // Deletes are confirmed with OK without showing a dialog.
    frame.ListBox()->SetConfirmFunction([](const std::string&) { return mrOk; });
    frame.show();
    frame.ShowList();
  }
  void Click(const char* name) {
    TToolbarCaptionItem* button = frame.ToolBar()->Button(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int i = 0; i < frame.ToolBar()->Count(); ++i) captions.push_back(frame.ToolBar()->Items(i)->CaptionText());
    return captions;
  }
};

TEST_F(ProjectPage, ListsProjectsAndSelectsTheFirst) {
  ASSERT_EQ(frame.ListBox()->count(), 2);
  EXPECT_EQ(frame.ListBox()->RowText(1), "二曲目");
  EXPECT_EQ(frame.ItemIndex(), 0);
  EXPECT_EQ(frame.ListBox()->ItemHeight(), 24);
}

TEST_F(ProjectPage, OpenButtonOnlyWhenAskedFor) {
  // Without the open button the bar starts with the music button; two of the nine items have an
  // empty caption.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"音楽", "複製", "削除", "再読", "改名", "", "", "上へ", "下へ"}));
  // Turning the open icon on puts the open button first.
  frame.SetViewFileOpenIcon(true);
  EXPECT_EQ(Captions().front(), "開く");
  EXPECT_EQ(frame.ToolBar()->Button("tbFileOpen")->toolTip(), "音楽ファイルを開く");
  Click("tbFileOpen");
  Click("tbCopyOpen");
  // Each button calls its own callback once, in click order.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"file", -1}, {"music", -1}}));
}

TEST_F(ProjectPage, DoubleClickOpensAndReloadNamesTheSelection) {
  p2test::DoubleClickRow(frame.ListBox(), 1);
  Click("tbReLoad");
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"open", 1}, {"reload", 1}}));
  // With no current row and no selection, reload requests nothing, so events keeps its two
  // entries.
  frame.ListBox()->setCurrentRow(-1);
  frame.ListBox()->clearSelection();
  Click("tbReLoad");
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ProjectPage, CopyTakesTheLipSyncEntriesAlong) {
  TMusicProjectItem* first = fixture.Projects->GetProjects(0);
  // The first project gets both a lip-sync file and an alias sync file before it is copied.
  WriteFileAtomic(fixture.FileOf(*first, kMusicLipSyncFile), "[0]\r\nCaption=歌\r\nHint=\r\nTrackIndex=0\r\n");
  WriteFileAtomic(fixture.FileOf(*first, kMusicAliasSyncFile), "AliasSyncLayer=3\r\n");
  Click("tbCopy");
  ASSERT_EQ(fixture.Projects->Count(), 3);
  // The copy is inserted right after its source, at row 1, with a suffix on its name.
  TMusicProjectItem* copy = fixture.Projects->GetProjects(1);
  EXPECT_EQ(copy->ProjectName, "一曲目(コピー)");
  EXPECT_EQ(frame.ListBox()->RowText(1), "一曲目(コピー)");
  EXPECT_TRUE(std::filesystem::exists(fixture.FileOf(*copy, kMusicLipSyncFile)));
  // Only the lip-sync entries go with the copy; the alias sync file stays behind.
  EXPECT_FALSE(std::filesystem::exists(fixture.FileOf(*copy, kMusicAliasSyncFile)));
  // Saved at once.
  TMusicProjectList reread(fixture.ProjectsFolder, kMusicProjectFile);
  EXPECT_EQ(reread.Count(), 3);
}

TEST_F(ProjectPage, DeleteAndMoveKeepListAndFileTogether) {
  // Down moves the selected first project to row 1 and the selection follows it, so Delete then
  // removes it, leaving the second project alone in memory, in the list box and in the file.
  Click("tbDown");
  EXPECT_EQ(fixture.Projects->GetProjects(1)->ProjectName, "一曲目");
  EXPECT_EQ(frame.ItemIndex(), 1);
  Click("tbDelete");
  ASSERT_EQ(fixture.Projects->Count(), 1);
  EXPECT_EQ(frame.ListBox()->count(), 1);
  TMusicProjectList reread(fixture.ProjectsFolder, kMusicProjectFile);
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_EQ(reread.GetProjects(0)->ProjectName, "二曲目");
}

}  // namespace
