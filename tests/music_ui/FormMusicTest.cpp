/*
 * Tests the music tool's main window over a fixture data folder: the project page at start,
 * dropped files becoming projects, opening a project onto its lip-sync page, changing a project's
 * song file, the pages that share the loaded song, window size and placement of the piano roll and
 * previews, and what is saved or refused when the window closes or goes away. SetUp registers the
 * cell editors, sends UI errors into errors, writes sakura.ust and shows a fresh form; TearDown
 * destroys the form before it clears the reporter and the editor instances, so errors raised while
 * the form goes still land in the vector.
 */
#include "music/ui/FormMusic.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include "MusicUiTestSupport.h"
#include "common/MessageBoxWatch.h"
#include "common/Unprivileged.h"
#include "common/UnreadableFile.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicLyricTelop.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/FrameListViewMusicLipSync.h"
#include "music/ui/FrameMusicAliasSync.h"
#include "music/ui/FrameMusicLipSync.h"
#include "music/ui/FrameMusicLyricTelop.h"
#include "music/ui/FrameMusicLyricTelopLyric.h"
#include "music/ui/FrameMusicLyricTelopSync.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicLyricTelopPreviewForm.h"

using namespace p2;

namespace {

struct MusicTool : ::testing::Test {
  // Song files are written to Folder; the form is given ProjectsFolder, and project folders and
  // the window's bounds file sit under Folder / "Music".
  p2test::TMusicProjectsFixture fixture{"music-tool"};
  std::unique_ptr<TFormMusic> form;
  // Every message given to the UI error reporter, in order; tests count entries to see how many
  // failures a step reported.
  std::vector<std::string> errors;

  void SetUp() override {
    RegisterCellEditors(ListViewEditPlugins(), true);
    SetUiErrorReporter([this](const std::string& message) { errors.push_back(message); });
    WriteFileAtomic(fixture.Folder / "sakura.ust", p2test::SakuraUst());
    form = std::make_unique<TFormMusic>(nullptr, fixture.ProjectsFolder);
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    SetUiErrorReporter(nullptr);
    ListViewEditPlugins().ClearInstances();
  }
  // Texts of the toolbar actions now visible, in toolbar order; the page buttons beyond "ファイル"
  // show only while a project is open.
  std::vector<std::string> VisibleButtons() {
    std::vector<std::string> shown;
    for (QAction* action : form->ToolBar()->actions())
      if (action->isVisible()) shown.push_back(action->text().toStdString());
    return shown;
  }
  void DoubleClickRow(int row) { p2test::DoubleClickRow(form->FrameProject()->ListBox(), row); }
};

TEST_F(MusicTool, StartsOnTheProjectPage) {
  EXPECT_EQ(form->windowTitle(), "音楽ツール");
  // Set while the tool is open; ClosingClearsTheFlagAndSavesTheBounds checks that close clears it.
  EXPECT_TRUE(ToolFormOpenFlags.Music);
  EXPECT_EQ(VisibleButtons(), (std::vector<std::string>{"ファイル"}));
  EXPECT_EQ(form->PanelManager()->ActiveIndex(), 0);
  EXPECT_TRUE(form->FrameProject()->isVisible());
}

TEST_F(MusicTool, DroppedFilesBecomeProjectsTheLastOnTop) {
  // Four files go in but only three projects come out, so Temp.object is not taken; the last
  // accepted file, c.vsqx, lands on row 0 named without its extension.
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "a.mid"), PathToUtf8(fixture.Folder / "Temp.object"),
                           PathToUtf8(fixture.Folder / "b.ust"), PathToUtf8(fixture.Folder / "c.vsqx")});
  ASSERT_EQ(form->FrameProject()->ListBox()->count(), 3);
  EXPECT_EQ(form->FrameProject()->ListBox()->RowText(0), "c");
  // The count is read back from the project list file, so the drop was saved at once.
  EXPECT_EQ(TMusicProjectList(fixture.ProjectsFolder, kMusicProjectFile).Count(), 3);
}

TEST_F(MusicTool, OpeningAProjectShowsItsLipSyncPage) {
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
  DoubleClickRow(0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(VisibleButtons(), (std::vector<std::string>{"ファイル", "口パク", "同期", "歌詞"}));
  EXPECT_EQ(form->PanelManager()->ActiveIndex(), 1);
  EXPECT_TRUE(form->FrameLipSync()->isVisible());
  EXPECT_EQ(form->FrameLipSync()->List()->ListBox()->RowText(0), "新しい口パクソング");
  // Opening writes sakura.ini next to the song as its cache.
  EXPECT_TRUE(std::filesystem::exists(fixture.Folder / "sakura.ini"));
  EXPECT_EQ(form->SongData().Notes().Count(), 3);

  // Going back to page 0 hides the page buttons again.
  form->PageButton(0)->trigger();
  EXPECT_EQ(VisibleButtons(), (std::vector<std::string>{"ファイル"}));
}

TEST_F(MusicTool, ProjectsWithoutAReadableSongStayClosed) {
  // Neither file exists in the fixture folder, so each open reports one error, no page button
  // appears and no cache file is written.
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "missing.mid"), PathToUtf8(fixture.Folder / "song.smf")});
  DoubleClickRow(0);
  ASSERT_EQ(errors.size(), 1u);
  DoubleClickRow(1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(VisibleButtons(), (std::vector<std::string>{"ファイル"}));
  EXPECT_FALSE(std::filesystem::exists(fixture.Folder / "missing.ini"));
  EXPECT_FALSE(std::filesystem::exists(fixture.Folder / "song.ini"));
}

TEST_F(MusicTool, MusicButtonSetsAnotherFileAndOpens) {
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "old.mid")});
  // Replaces the file dialog so the change picks sakura.ust without a window.
  form->OpenMusicDialog = [this](QWidget*) { return PathToUtf8(fixture.Folder / "sakura.ust"); };
  form->ChangeProjectMusicFile();
  // The project takes the new file's name and opens onto page 1.
  EXPECT_EQ(form->Projects().GetProjects(0)->ProjectName, "sakura");
  EXPECT_EQ(form->FrameProject()->ListBox()->RowText(0), "sakura");
  EXPECT_EQ(form->PanelManager()->ActiveIndex(), 1);
}

// A player's settings file that happens to share the song's name stays
// untouched; the song still works on every page while the program runs.
TEST_F(MusicTool, ASongBesideAForeignIniWorksAndTheUserLearnsWhy) {
  const std::string foreign = "[MyPlayer]\r\nVolume=80\r\n";
  WriteFileAtomic(fixture.Folder / "relax_song.ust", p2test::SakuraUst());
  WriteFileAtomic(fixture.Folder / "relax_song.ini", foreign);
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "relax_song.ust")});
  DoubleClickRow(0);
  // Exactly one error: the message names the failed cache write, the .ini file and that it is
  // another file, and that file keeps its bytes.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("キャッシュファイルを書き込めませんでした"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("relax_song.ini"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("別のファイル"), std::string::npos) << errors[0];
  EXPECT_EQ(ReadFileBytes(fixture.Folder / "relax_song.ini"), foreign);
  EXPECT_EQ(form->FrameLipSync()->EditLyric()->text().toStdString(), "さくら");  // the song kept in memory
  EXPECT_EQ(form->FrameLipSync()->Page().Song().Notes().Count(), 3);
  // Pages 2 and 3 and the caption sync page all work from the same three-note song.
  form->PageButton(2)->trigger();
  EXPECT_EQ(form->FrameAliasSync()->Page().Song().Notes().Count(), 3);
  form->PageButton(3)->trigger();
  EXPECT_EQ(form->FrameLyricTelop()->Song().Notes().Count(), 3);
  form->FrameLyricTelop()->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  EXPECT_EQ(form->FrameLyricTelop()->SyncPage()->TrackBox()->count(), 1);
  form->FrameLyricTelop()->HidePreviews();
  // Visiting every page and hiding the previews adds no second report about the cache.
  EXPECT_EQ(errors.size(), 1u);
}

// The pages' own minimum heights depend on the fonts; a window smaller than
// them (here smaller than the sync page needs with the test's fonts) keeps its size too.
TEST_F(MusicTool, PageChangesKeepTheWindowSize) {
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
  // Deliberately below what the sync page asks for, so a page that forced its minimum would grow
  // the window.
  form->resize(421, 400);
  QApplication::processEvents();
  const QSize size = form->size();
  DoubleClickRow(0);
  // Two rounds, because the second starts from a project opened again at the end of the first.
  for (int round = 0; round < 2; ++round) {
    form->PageButton(3)->trigger();
    QApplication::processEvents();
    form->FrameLyricTelop()->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
    QApplication::processEvents();
    form->PageButton(2)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), size) << round;
    form->PageButton(0)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), size) << round;
    DoubleClickRow(0);
  }
}

// A project folder replaced by a link is neither listed nor read or written through.
TEST_F(MusicTool, ProjectFoldersAreRealFoldersInsideTheDataFolder) {
  // The form goes first so the project list is built and changed on disk alone, then the linked
  // project's folder is swapped for a link to a folder holding a lip-sync file of its own.
  form.reset();
  TMusicProjectList projects(fixture.ProjectsFolder, kMusicProjectFile);
  TMusicProjectItem* linked = projects.ProjectAdd();
  linked->ProjectName = "linked";
  TMusicProjectItem* real = projects.ProjectAdd();
  real->ProjectName = "real";
  projects.SaveToFile();
  const std::filesystem::path elsewhere = fixture.Folder / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  WriteFileAtomic(elsewhere / kMusicLipSyncFile, "[0]\r\nCaption=outside\r\nTrackIndex=4\r\n");
  const std::filesystem::path folder = fixture.Folder / "Music" / linked->FolderName;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory_symlink(elsewhere, folder);

  // Asking for a file inside the linked project gives an empty path.
  EXPECT_EQ(MusicProjectFile(fixture.ProjectsFolder, *linked, kMusicLipSyncFile), "");
  form = std::make_unique<TFormMusic>(nullptr, fixture.ProjectsFolder);
  form->show();
  QApplication::processEvents();
  // Only the project with a real folder is listed.
  ASSERT_EQ(form->FrameProject()->ListBox()->count(), 1);
  EXPECT_EQ(form->FrameProject()->ListBox()->RowText(0), "real");
  // Shown straight through the frame, the linked project still gets the default row and not the
  // caption stored behind the link.
  form->FrameLipSync()->ShowList(fixture.ProjectsFolder, *linked);
  EXPECT_EQ(form->FrameLipSync()->List()->ListBox()->RowText(0), "新しい口パクソング");
  form->FrameLipSync()->Page().Save();
  // Saving did not write through the link.
  EXPECT_EQ(ReadFileBytes(elsewhere / kMusicLipSyncFile), "[0]\r\nCaption=outside\r\nTrackIndex=4\r\n");
}

// The tool's window is kept above others: the piano roll opens clear of it
// the first time. The song preview, moved by the user on the lyric page to
// the top right corner, keeps its place.
TEST_F(MusicTool, ThePianoRollOpensClearOfTheToolWindow) {
  // The tool sits at the top left, so any window opened there would lie under it.
  form->move(0, 0);
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
  DoubleClickRow(0);
  form->PageButton(3)->trigger();
  TFormMusicPreview* lyricPreview = form->FrameLyricTelop()->LyricPage()->Preview();
  ASSERT_TRUE(lyricPreview && lyricPreview->isVisible());
  const QRect screen = lyricPreview->screen()->availableGeometry();
  // Moves the preview as a user would, 360 pixels from the screen's right edge.
  lyricPreview->setGeometry(screen.right() - 360, 30, 352, 200);
  form->FrameLyricTelop()->LyricPage()->SetLyric("さくら");
  form->FrameLyricTelop()->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  QApplication::processEvents();
  TFrameMusicLyricTelopSync* sync = form->FrameLyricTelop()->SyncPage();
  ASSERT_TRUE(sync->PianoRoll()->isVisible() && sync->Preview()->isVisible());
  const QRect tool = form->frameGeometry();
  const QRect roll = sync->PianoRoll()->frameGeometry(), preview = sync->Preview()->frameGeometry();
  const auto shown = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  // The sync page shows the same preview where it was left, and places the piano roll clear of the
  // tool, clear of the preview and on the screen.
  EXPECT_EQ(sync->Preview()->geometry().topLeft(), QPoint(screen.right() - 360, 30)) << "where it was left";
  EXPECT_FALSE(roll.intersects(tool)) << shown(roll) << " under " << shown(tool);
  EXPECT_FALSE(roll.intersects(preview)) << shown(roll) << " and " << shown(preview);
  EXPECT_TRUE(screen.contains(roll)) << shown(roll);
  form->FrameLyricTelop()->HidePreviews();
}

// With a fresh data folder the song preview of the lyric page opens beside
// the tool's window, not under it, and the sync page's windows keep clear of
// it too, the song preview where the lyric page left it.
TEST_F(MusicTool, TheSongPreviewOpensClearOfTheToolWindow) {
  // Unlike the test above, the preview is never moved, so its first place is the form's own
  // choice.
  form->move(0, 0);
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
  DoubleClickRow(0);
  form->PageButton(3)->trigger();
  QApplication::processEvents();
  TFormMusicPreview* lyricPreview = form->FrameLyricTelop()->LyricPage()->Preview();
  ASSERT_TRUE(lyricPreview && lyricPreview->isVisible());
  const QRect screen = lyricPreview->screen()->availableGeometry();
  const QRect tool = form->frameGeometry();
  const QRect first = lyricPreview->frameGeometry();
  const auto shown = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  EXPECT_FALSE(first.intersects(tool)) << shown(first) << " under " << shown(tool);
  EXPECT_TRUE(screen.contains(first)) << shown(first);

  form->FrameLyricTelop()->LyricPage()->SetLyric("さくら");
  form->FrameLyricTelop()->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  QApplication::processEvents();
  TFrameMusicLyricTelopSync* sync = form->FrameLyricTelop()->SyncPage();
  ASSERT_TRUE(sync->PianoRoll()->isVisible() && sync->Preview()->isVisible());
  const QRect roll = sync->PianoRoll()->frameGeometry(), preview = sync->Preview()->frameGeometry();
  // The sync page shows the preview exactly where the lyric page put it.
  EXPECT_EQ(preview, first);
  EXPECT_FALSE(roll.intersects(tool)) << shown(roll) << " under " << shown(tool);
  EXPECT_FALSE(roll.intersects(preview)) << shown(roll) << " and " << shown(preview);
  form->FrameLyricTelop()->HidePreviews();
}

// Closing the window saves the caption document while the window is still
// there, what the sync page was about to save included: a save that fails is
// shown in a box on it, once, and the window goes all the same.
TEST_F(MusicTool, ACaptionDocumentThatCannotBeSavedAtCloseIsShownOnTheWindow) {
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
  DoubleClickRow(0);
  form->PageButton(3)->trigger();
  TFrameMusicLyricTelop* captions = form->FrameLyricTelop();
  captions->LyricPage()->SetLyric("さくら");
  captions->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  TFrameMusicLyricTelopSync* sync = captions->SyncPage();
  ASSERT_EQ(sync->TrackBox()->count(), 1);
  // Choosing a track starts the delay timer, so a save is pending when the window closes.
  emit sync->TrackBox()->activated(0);
  ASSERT_TRUE(sync->TimerDelay().isActive());
  const std::filesystem::path file = PathFromUtf8(captions->LyricTelop().Filename);
  std::filesystem::remove(file);
  // A folder in the document's place makes the save fail.
  std::filesystem::create_directory(file);
  // Without a reporter the failure goes to a message box, which TMessageBoxWatch collects.
  SetUiErrorReporter(nullptr);
  p2test::TMessageBoxWatch boxes;
  form->close();
  ASSERT_TRUE(boxes.WaitForBoxes());
  EXPECT_NE(boxes.Seen()[0].Text.find(FileErrorText("ファイルを書き込めません", file)), std::string::npos)
      << boxes.Seen()[0].Text;
  // The box sits on the tool window, so the close saved before the window went.
  EXPECT_EQ(boxes.Seen()[0].Parent.data(), form.get());
  EXPECT_FALSE(form->isVisible());
  // The close stopped the pending save, and after the form is destroyed and events run there is
  // still only one box.
  EXPECT_FALSE(sync->TimerDelay().isActive());
  form.reset();
  QApplication::processEvents();
  EXPECT_EQ(boxes.Seen().size(), 1u);
}

// A caption document that could not be read when its page showed is not
// saved over at the close either: the refusal is shown in a box on the
// window, and the file is kept.
TEST_F(MusicTool, ACaptionDocumentNotReadIsRefusedAtCloseInABoxOnTheWindow) {
  form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
  // The caption document path of the dropped project, written first so there is a real file to
  // make unreadable.
  const std::filesystem::path file =
      PathFromUtf8(MusicProjectFile(fixture.ProjectsFolder, *form->Projects().GetProjects(0), kLyricTelopFileName));
  TMusicLyricTelop document;
  document.Filename = PathToUtf8(file);
  document.Base.Lyric = "歌詞";
  document.SaveToFile();
  const std::string bytes = ReadFileBytes(file);
  // Keeps the saved bytes and makes the file unreadable until Restore.
  p2test::TUnreadableFile unreadable(file, p2test::TUnreadable::NoPermission, fixture.Folder / "away");
  {
    p2test::TUnprivileged unprivileged;
    DoubleClickRow(0);
    form->PageButton(3)->trigger();
    ASSERT_FALSE(errors.empty());
    // Showing the caption page reports the read failure first, with the reason the unreadable file
    // gives.
    EXPECT_EQ(errors[0], FileErrorText("ファイルを読み込めません", file, unreadable.Reason()));
    SetUiErrorReporter(nullptr);
    p2test::TMessageBoxWatch boxes;
    form->close();
    ASSERT_TRUE(boxes.WaitForBoxes());
    // At close the write is refused because the file was not read, and the refusal is shown in the
    // box.
    const std::string refused = FileErrorText("ファイルを書き込めません", file, "読み込めなかったため上書きしません");
    EXPECT_NE(boxes.Seen()[0].Text.find(refused), std::string::npos) << boxes.Seen()[0].Text;
    EXPECT_EQ(boxes.Seen()[0].Parent.data(), form.get());
    form.reset();
    QApplication::processEvents();
    EXPECT_EQ(boxes.Seen().size(), 1u);
  }
  unreadable.Restore();
  // Back to readable, the file still holds what was written before the test.
  EXPECT_EQ(ReadFileBytes(file), bytes);
}

// A caption page that goes without its window being closed (the editor
// unloading the tool) saves the lyric as typed; so does one shown again
// after a close.
TEST_F(MusicTool, TheLyricIsSavedWhenThePageGoesWithoutAClose) {
  // The second round needs the form rebuilt, since the first round ends by destroying it, and
  // reuses the project the first round added.
  for (const bool closedBefore : {false, true}) {
    SCOPED_TRACE(closedBefore ? "closed and shown again" : "never closed");
    if (!form) {
      form = std::make_unique<TFormMusic>(nullptr, fixture.ProjectsFolder);
      form->show();
    }
    if (form->FrameProject()->ListBox()->count() == 0)
      form->DropFilesReceived({PathToUtf8(fixture.Folder / "sakura.ust")});
    DoubleClickRow(0);
    form->PageButton(3)->trigger();
    TFrameMusicLyricTelop* captions = form->FrameLyricTelop();
    // Kept before the form goes, since captions is destroyed with it.
    const std::string file = captions->LyricTelop().Filename;
    if (closedBefore) {
      captions->LyricPage()->SetLyric("閉じる前");
      // Close and show again before typing, so the save must also work on a page shown after a
      // close.
      form->close();
      form->show();
      QApplication::processEvents();
    }
    captions->LyricPage()->SetLyric("さくら\nさいた");
    // Destroying the form without a close must save the lyric as it now stands.
    form.reset();
    TMusicLyricTelop saved;
    saved.Filename = file;
    ASSERT_TRUE(saved.LoadFromFile());
    EXPECT_EQ(saved.Base.Lyric, "さくら\nさいた");
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(MusicTool, ClosingClearsTheFlagAndSavesTheBounds) {
  form->close();
  EXPECT_FALSE(ToolFormOpenFlags.Music);
  // The bounds file goes under Folder / "Music".
  EXPECT_TRUE(std::filesystem::exists(fixture.Folder / "Music" / "MusicWindow.ini"));
}

}  // namespace
