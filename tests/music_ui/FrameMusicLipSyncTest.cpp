/*
 * Drives the lip-sync page of the music tool through its widgets and checks both what it shows and
 * the entries file it writes beside each project. The fixture builds two projects, one with a sung
 * UST and one without, and shows the page on the sung one first. Helpers click toolbar buttons by
 * name, pick a track through the grid's in-place drop-down, and read the saved file. The read
 * returns an empty string while no file has been written, so an empty result means nothing was
 * saved.
 */
#include "music/ui/FrameMusicLipSync.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include "MusicUiTestSupport.h"
#include "foundation/FileUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ListViewRTTI.h"
#include "music/ui/FrameListViewMusicLipSync.h"
#include "music/ui/MusicToolBar.h"

using namespace p2;

namespace {

struct LipSyncPage : ::testing::Test {
  p2test::TMusicProjectsFixture fixture{"lipsync-page"};
  TMusicProjectItem* sung = nullptr;
  TMusicProjectItem* plain = nullptr;
  TFrameMusicLipSync frame;

  void SetUp() override {
    RegisterCellEditors(ListViewEditPlugins(), true);
    sung = fixture.AddProject("さくら", "sakura.ust", p2test::SakuraUst());
    plain = fixture.AddProject("無題", "", "");
    frame.resize(421, 500);
    // Deletes ask for confirmation; answering OK at once keeps the tests free of modal dialogs.
    frame.List()->ListBox()->SetConfirmFunction([](const std::string&) { return mrOk; });
    frame.show();
    frame.ShowList(fixture.ProjectsFolder, *sung);
  }
  // The cell editor instances registered in SetUp are dropped after each test, so none outlive it.
  void TearDown() override { ListViewEditPlugins().ClearInstances(); }
  TFrameListViewMusicLipSync* List() { return frame.List(); }
  void Click(const char* name) { QTest::mouseClick(List()->ToolBar()->Button(name), Qt::LeftButton); }
  // Chooses a track in the grid's drop-down, as the user does.
  void ChooseTrack(int track) {
    // The track is column 1 of the grid's single row; editing that cell opens a combo box, which
    // is then activated the same way a user's choice would be.
    TListViewRTTI* grid = frame.Config()->ListView();
    ASSERT_EQ(grid->ItemCount(), 1);
    grid->SetItemIndex(0);
    grid->EditBegin(1);
    QApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(grid->ComponentEdit());
    ASSERT_NE(combo, nullptr);
    // A hundred items whose index equals the track number, so activating index N picks track N.
    EXPECT_EQ(combo->count(), 100);
    EXPECT_EQ(combo->itemText(7), "トラック 7");
    emit combo->activated(track);
    QApplication::processEvents();
  }
  std::string LipSyncFile(const TMusicProjectItem& project) {
    const auto file = fixture.FileOf(project, kMusicLipSyncFile);
    return std::filesystem::exists(file) ? ReadFileBytes(file) : "";
  }
};

TEST_F(LipSyncPage, NewProjectShowsOneDefaultEntryOnTheSungTrack) {
  ASSERT_EQ(List()->ListBox()->count(), 1);
  EXPECT_EQ(List()->ListBox()->RowText(0), "新しい口パクソング");
  EXPECT_EQ(List()->ItemIndex(), 0);
  EXPECT_EQ(frame.Config()->ListView()->GetRTTINames("TrackIndex")->Caption, "トラック");
  EXPECT_EQ(frame.Config()->ListView()->Cells(1, 0), "0");  // the UST sings on track 0
  EXPECT_EQ(frame.EditLyric()->text(), "さくら");
  EXPECT_TRUE(frame.EditLyric()->isReadOnly());
  // Showing the default entry writes nothing; the file appears only after a change.
  EXPECT_EQ(LipSyncFile(*sung), "");
  // Without a song the entry starts on track 1.
  frame.ShowList(fixture.ProjectsFolder, *plain);
  EXPECT_EQ(frame.Config()->ListView()->Cells(1, 0), "1");
}

TEST_F(LipSyncPage, ChoosingATrackShowsItsLyricSavesAndIsKept) {
  ChooseTrack(1);
  EXPECT_EQ(frame.EditLyric()->text(), "");
  // Choosing a track saves at once, and track 1 carries no lyric in the UST, so the lyric box
  // empties.
  EXPECT_NE(LipSyncFile(*sung).find("TrackIndex=1"), std::string::npos);
  // A saved entry keeps its track, whatever track sings.
  frame.ShowList(fixture.ProjectsFolder, *sung);
  EXPECT_EQ(frame.Config()->ListView()->Cells(1, 0), "1");
  ChooseTrack(0);
  EXPECT_EQ(frame.EditLyric()->text(), "さくら");
  EXPECT_NE(LipSyncFile(*sung).find("TrackIndex=0"), std::string::npos);
}

TEST_F(LipSyncPage, NewCopyDeleteAndMoveSaveTheList) {
  Click("tnNew");
  ASSERT_EQ(frame.Page().LipSyncs().Count(), 2);
  EXPECT_EQ(List()->ListBox()->RowText(0), "新しい口パク（トーク）");
  EXPECT_EQ(frame.Page().LipSyncs().GetLipSyncs(0)->TrackIndex, 0);  // the sung track, saved at once
  // Neither entry is on track 1, so the text must be absent from the saved file; the stream prints
  // the file when the check fails.
  EXPECT_EQ(LipSyncFile(*sung).find("TrackIndex=1"), std::string::npos) << LipSyncFile(*sung);
  List()->SetItemIndex(1);
  Click("tbCopy");
  EXPECT_EQ(List()->ListBox()->RowText(2), "新しい口パクソング(コピー)");
  Click("tbUp");
  EXPECT_NE(LipSyncFile(*sung).find("新しい口パクソング(コピー)"), std::string::npos);
  // With every row selected the delete is refused as a whole, so all three entries remain.
  List()->ListBox()->selectAll();
  Click("tbDelete");
  EXPECT_EQ(List()->ListBox()->count(), 3);  // at least one entry stays
  List()->SetItemIndex(0);
  Click("tbDelete");
  EXPECT_EQ(frame.Page().LipSyncs().Count(), 2);
  // The grid shows the selected entry, never the deleted one.
  EXPECT_EQ(frame.Config()->Config(), List()->Selected());
}

TEST_F(LipSyncPage, SwitchingProjectsNeverCarriesEntriesOver) {
  ChooseTrack(0);
  Click("tnNew");
  // Two rounds catch state that the first switch back to the sung project might leave behind.
  for (int round = 0; round < 2; ++round) {
    frame.ShowList(fixture.ProjectsFolder, *plain);
    ASSERT_EQ(List()->ListBox()->count(), 1);
    EXPECT_EQ(List()->ListBox()->RowText(0), "新しい口パクソング");
    EXPECT_EQ(frame.EditLyric()->text(), "");
    EXPECT_EQ(LipSyncFile(*plain), "");
    frame.ShowList(fixture.ProjectsFolder, *sung);
    EXPECT_EQ(List()->ListBox()->count(), 2);
  }
}

TEST_F(LipSyncPage, DragOffersASongObjectOfTheSelectedEntry) {
  ChooseTrack(0);
  std::vector<std::string> offered;
  // The executor replaces the real drag and records the local paths of the URLs offered, so they
  // can be compared with DragFiles.
  List()->Drag()->SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
  });
  const std::vector<std::string> files = List()->DragFiles();
  ASSERT_EQ(files.size(), 1u);
  // The dragged file is text, read with encoding detection; it must name the song's ini file by
  // its full path.
  const std::string alias = LoadTextAutoEncoding(PathFromUtf8(files[0]));
  EXPECT_NE(alias.find(PathToUtf8(fixture.Folder / "sakura.ini")), std::string::npos) << alias;

  QWidget* viewport = List()->ListBox()->viewport();
  const QPoint at = List()->ListBox()->visualItemRect(List()->ListBox()->item(0)).center();
  const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  // A press followed by a 30-pixel move with the button still held goes past the usual drag
  // threshold, which starts the drag.
  send(QEvent::MouseMove, at + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(offered, files);
}

}  // namespace
