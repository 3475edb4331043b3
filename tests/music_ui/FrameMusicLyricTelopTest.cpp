/*
 * Exercises the caption frame of the music tool: its lyric page, its sync page with the preview
 * and piano-roll windows it opens, and its send page. Most tests type a lyric and activate the
 * sync page, which splits the lyric into timed groups against the project's song. Keys sent to the
 * detail list then move the selection and adjust group timing, and F5 resets the timing after a
 * confirmation whose answer the fixture controls. Other tests check saving per project, placing
 * the caption on a host timeline, matching the input plug-in's rendering, and where the preview
 * windows open.
 */
#include "music/ui/FrameMusicLyricTelop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "MusicEditorScope.h"
#include "MusicUiTestSupport.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "host/Host.h"
#include "host/InputDriver.h"
#include "music/MusicLyricTelop.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/FrameMusicLyricTelopLyric.h"
#include "music/ui/FrameMusicLyricTelopSend.h"
#include "music/ui/FrameMusicLyricTelopSync.h"
#include "music/ui/MusicLyricTelopMemo.h"
#include "music/ui/MusicLyricTelopPreviewForm.h"
#include "music/ui/MusicLyricTelopPreviewPaintBox.h"

#include <QAction>
#include <QPointer>
#include <QScrollBar>

using namespace p2;

namespace {

// Counts the paints a widget receives.
struct PaintCounter : QObject {
  // Filled by the event filter below; it returns false, so the widget still receives every paint
  // and is only counted.
  int Count = 0;
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// Pixels of the picture that differ from its top-left pixel.
int InkedPixels(const QImage& picture) {
  int inked = 0;
  // The top-left pixel is taken as the background; a picture of one colour gives 0.
  const QRgb ground = picture.pixel(0, 0);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) inked += picture.pixel(x, y) != ground;
  return inked;
}

struct CaptionPage : ::testing::Test {
  p2test::TMusicProjectsFixture fixture{"caption-page"};
  TMusicProjectItem* sung = nullptr;
  TMusicProjectItem* plain = nullptr;
  std::unique_ptr<TFrameMusicLyricTelop> frame;
  // The confirmation hook returns answer and counts each prompt in asked, so a test can decline or
  // accept F5's reset and see that it was asked.
  int answer = mrOk;
  int asked = 0;

  void SetUp() override {
    RegisterCellEditors(ListViewEditPlugins(), true);
    sung = fixture.AddProject("さくら", "sakura.ust", p2test::SakuraUst());
    plain = fixture.AddProject("無題", "", "");
    // Held by pointer so TearDown can destroy the frame before the cell editor instances are
    // cleared.
    frame = std::make_unique<TFrameMusicLyricTelop>(nullptr, PathToUtf8(fixture.Folder));
    frame->SyncPage()->SetConfirmFunction([this](const std::string&) {
      ++asked;
      return answer;
    });
    frame->resize(421, 500);
    frame->show();
    frame->ShowItem(fixture.ProjectsFolder, *sung);
  }
  void TearDown() override {
    frame.reset();
    ListViewEditPlugins().ClearInstances();
  }
  TFrameMusicLyricTelopSync* Sync() { return frame->SyncPage(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Sync()->LBoxDetail(), Qt::Key(key), modifiers);
  }
  void TypeLyricAndSync(const std::string& lyric) {
    frame->LyricPage()->SetLyric(lyric);
    // Activating the sync page builds the groups from the lyric just set.
    frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  }
  const TMusicLyricTelopGroupItem* Group(int index) { return frame->LyricTelop().Syncs.GetGroups(index); }
};

TEST_F(CaptionPage, SyncPageTimesTheLyricOnTheSongAndSaves) {
  TypeLyricAndSync("さくら");
  ASSERT_EQ(Sync()->TrackBox()->count(), 1);
  EXPECT_EQ(Sync()->TrackBox()->itemText(0), "Track 0:");
  // One group per kana of the three-kana lyric; the second is expected to start at 60/140 ≈ 0.429
  // s, one beat at 140 per minute.
  ASSERT_EQ(frame->LyricTelop().Syncs.Count(), 3);
  EXPECT_NEAR(Group(1)->StartSec, 60.0 / 140, 1e-6);
  EXPECT_EQ(Sync()->LBoxDetail()->count(), 3);
  // rfind from position 0 can only match at the start, so this tests a prefix of the first row's
  // text.
  EXPECT_EQ(Sync()->LBoxDetail()->item(0)->text().toStdString().rfind("さ (1) [0][", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(fixture.FileOf(*sung, kLyricTelopFileName)));
  TMusicLyricTelop saved;
  saved.Filename = PathToUtf8(fixture.FileOf(*sung, kLyricTelopFileName));
  ASSERT_TRUE(saved.LoadFromFile());
  EXPECT_EQ(saved.Base.Lyric, "さくら");
}

TEST_F(CaptionPage, ArrowKeysWalkTheGroupsAndMoveThePreview) {
  TypeLyricAndSync("さくら");
  // Left on the first group stays at 0, and Right on the last stays at 2, so walking is clamped at
  // both ends.
  Key(Qt::Key_Left);
  EXPECT_EQ(Sync()->WordIndex(), 0);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(Sync()->WordIndex(), 2);
  EXPECT_EQ(Sync()->SelectGroup(), Group(2));
  // Selecting a group moves the preview to that group's start, within a millisecond.
  EXPECT_NEAR(Sync()->Preview()->PositionSec(), Group(2)->StartSec, 0.001);
  Key(Qt::Key_Right);
  EXPECT_EQ(Sync()->WordIndex(), 2);
  Key(Qt::Key_Left);
  // Ctrl+Left steps the selected group's scale down by one: group 1 goes from 1 to 0 to -1, after
  // which the delay timer is running.
  Key(Qt::Key_Left, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Group(1)->SyncScale, -1);
  EXPECT_TRUE(Sync()->TimerDelay().isActive());
}

TEST_F(CaptionPage, F5AsksAndResetsOnlyTheTiming) {
  TypeLyricAndSync("さくら");
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ControlModifier);
  // From the default scale of 1, one Ctrl+Right gives 2.
  ASSERT_EQ(Group(1)->SyncScale, 2);
  answer = mrCancel;
  // Cancel leaves the scale and the selection as they were; OK below puts group 1 back to scale 1
  // and clears the selection, but keeps all three groups.
  Key(Qt::Key_F5);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Group(1)->SyncScale, 2);
  EXPECT_NE(Sync()->SelectGroup(), nullptr);
  answer = mrOk;
  Key(Qt::Key_F5);
  EXPECT_EQ(Group(1)->SyncScale, 1);
  EXPECT_EQ(Sync()->SelectGroup(), nullptr);
  EXPECT_EQ(frame->LyricTelop().Syncs.Count(), 3);
  Key(Qt::Key_Right, Qt::ControlModifier);  // nothing selected: nothing changes
  EXPECT_EQ(Group(0)->SyncScale, 1);
}

TEST_F(CaptionPage, SwitchingProjectsNeverCarriesALyricOver) {
  TypeLyricAndSync("さくら");
  for (int round = 0; round < 2; ++round) {
    frame->ShowItem(fixture.ProjectsFolder, *plain);
    EXPECT_EQ(frame->LyricPage()->Lyric(), "");
    EXPECT_EQ(frame->LyricTelop().Lines.Count(), 0);
    frame->ShowItem(fixture.ProjectsFolder, *sung);
    EXPECT_EQ(frame->LyricPage()->Lyric(), "さくら");
  }
}

TEST_F(CaptionPage, SendingNeedsALayerAndPlacesTheCaption) {
  THost host;
  // The global edit handle points at this host's editor while the test runs.
  EditHandle = host.EditHandle();
  TypeLyricAndSync("さくら");
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSend);
  TFrameMusicLyricTelopSend* send = frame->SendPage();
  // One row per layer, 100 in all; sending stays disabled until a row is chosen.
  EXPECT_EQ(send->LBoxLayer()->count(), 100);
  EXPECT_FALSE(send->SendButton()->isEnabled());
  send->LBoxLayer()->setCurrentRow(2);
  ASSERT_TRUE(send->SendButton()->isEnabled());
  QTest::mouseClick(send->SendButton(), Qt::LeftButton);
  ASSERT_EQ(host.Timeline().Count(), 1u);
  // Row 2 places the object on layer 2.
  EXPECT_EQ(host.Timeline().Objects()[0]->Layer, 2);
  EXPECT_EQ(host.Timeline().Objects()[0]->FrameEnd, 299);
  EditHandle = nullptr;
}

// A second send to the same layer is refused by the editor: the page says so
// and where; the caption in place, the cursor and the page stay as they were.
TEST_F(CaptionPage, ARefusedSendSaysWhyAndChangesNothing) {
  // The scope sets the edit handle and collects reported errors, undoing both when the test ends,
  // however it ends.
  p2test::TMusicEditorScope editor;
  TTimeline& timeline = editor.Host.Timeline();
  TypeLyricAndSync("さくら");
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSend);
  TFrameMusicLyricTelopSend* send = frame->SendPage();
  send->LBoxLayer()->setCurrentRow(2);
  QTest::mouseClick(send->SendButton(), Qt::LeftButton);
  ASSERT_EQ(timeline.Count(), 1u);
  EXPECT_EQ(editor.Reported, std::vector<std::string>{});
  const std::string placed = FormatAliasText(*timeline.Objects()[0]);
  // Moving the cursor first shows that the refused send leaves it alone.
  timeline.CursorFrame = 500;

  QTest::mouseClick(send->SendButton(), Qt::LeftButton);
  // The message counts layers from one, so row 2 is reported as layer 3.
  EXPECT_EQ(editor.Reported, std::vector<std::string>{"歌詞送信失敗: エディタがオブジェクトを作成しませんでした。"
                                                      "レイヤー 3 のフレーム 0 には既にオブジェクトがあります。"});
  ASSERT_EQ(timeline.Count(), 1u);
  EXPECT_EQ(FormatAliasText(*timeline.Objects()[0]), placed);
  EXPECT_EQ(timeline.CursorFrame, 500);
  EXPECT_EQ(send->LBoxLayer()->currentRow(), 2);
  EXPECT_TRUE(send->SendButton()->isEnabled());
}

// The document the page saved, opened by the caption input plug-in in the
// stand-in editor, gives the frame the page's preview shows at that time
// (the preview draws on black, the plug-in on its transparent key colour,
// so anti-aliased edges may differ by one step).
TEST_F(CaptionPage, SavedCaptionRendersInTheEditorAsInThePreview) {
  TypeLyricAndSync("[桜](さくら)\nさくら");
  // Stopping the delay timer keeps its pending action from firing between the save and the
  // comparison.
  Sync()->TimerDelay().stop();
  ASSERT_TRUE(frame->LyricTelop().SaveToFile());
  TInputDriver input;
  std::string error;
  // The plug-in is loaded from the build tree and opens the file the page just saved.
  ASSERT_TRUE(input.Load(P2_BINARY_DIR "/lyric_input/Pelmora2_LyricTelop.so", &error)) << error;
  ASSERT_TRUE(input.Open(frame->LyricTelop().Filename, &error)) << error;
  // At 30 frames per second, frames 6 and 15 are 0.2 s and 0.5 s into the song; the preview is
  // moved there before its bitmap is read.
  for (int32_t frameNo : {6, 15}) {
    Sync()->Preview()->SetPositionSec(frameNo / 30.0);
    const Bitmap& shown = Sync()->Render().Bitmap();
    Bitmap plugin;
    ASSERT_GT(input.ReadFrame(frameNo, plugin), 0);
    ASSERT_EQ(plugin.Width(), shown.Width());
    int inked = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) {
        const TColor32 tool = shown.Pixel(x, y);
        const TColor32 editor = plugin.Pixel(x, y);
        // Where the plug-in left its key colour, the preview must show only background, and the
        // pixel is left out of the ink count.
        if (editor == 0x00010101u) {
          // Black, or the key colour the renderer's word pictures start from.
          ASSERT_TRUE(tool == 0xFF000000u || tool == 0xFF010101u) << x << "," << y << ": " << std::hex << tool;
          continue;
        }
        ++inked;
        // The three low bytes of each pixel may differ by at most one step; the top byte is not
        // compared.
        for (int shift : {0, 8, 16})
          ASSERT_LE(std::abs(int((tool >> shift) & 0xFF) - int((editor >> shift) & 0xFF)), 1) << x << "," << y;
      }
    // More than 1000 inked pixels shows that text was drawn, not only background.
    EXPECT_GT(inked, 1000) << frameNo;
  }
}

TEST_F(CaptionPage, PianoRollFollowsTheSelectedGroupAndOnlyHides) {
  TypeLyricAndSync("さくら");
  // A QPointer turns null if its window is deleted, so checking it after close proves the roll was
  // only hidden.
  QPointer<TFormMusicLyricTelopPreview> roll = Sync()->PianoRoll();
  ASSERT_FALSE(roll.isNull());
  EXPECT_TRUE(roll->isVisible());
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  // One second of lead-in before the group, never before the song's start.
  EXPECT_EQ(roll->ScrTime()->value(), std::max(0, int(std::lround((Group(2)->StartSec - 1) * 10))));
  roll->close();
  ASSERT_FALSE(roll.isNull());
  EXPECT_TRUE(roll->isHidden());
  // Leaving the sync page and coming back shows the closed roll again.
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgLyric);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  EXPECT_TRUE(roll->isVisible());
}

TEST_F(CaptionPage, TheChosenTrackIsRememberedPerProject) {
  const std::filesystem::path blupi = "/usr/share/planetblupi/music/music009.mid";
  // The test needs a multi-track MIDI file from the system and is skipped without it.
  if (!std::filesystem::exists(blupi)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
  std::filesystem::copy_file(blupi, fixture.Folder / "music009.mid", std::filesystem::copy_options::overwrite_existing);
  TMusicProjectItem* midi = fixture.AddProject("music009", "music009.mid", "");
  frame->ShowItem(fixture.ProjectsFolder, *midi);
  TypeLyricAndSync("ラララ");
  ASSERT_GT(Sync()->TrackBox()->count(), 1);
  // Setting the index alone does not emit activated, so the signal is emitted by hand as a user's
  // choice would emit it.
  Sync()->TrackBox()->setCurrentIndex(1);
  emit Sync()->TrackBox()->activated(1);
  EXPECT_EQ(Sync()->PianoRoll()->PianoRoll()->TrackIndex(), 1);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgLyric);  // saves
  frame->ShowItem(fixture.ProjectsFolder, *sung);
  TypeLyricAndSync("さくら");
  // Another project starts on track 0, while the MIDI project gets back its track 1.
  EXPECT_EQ(Sync()->TrackBox()->currentIndex(), 0);
  frame->ShowItem(fixture.ProjectsFolder, *midi);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  EXPECT_EQ(Sync()->TrackBox()->currentIndex(), 1);
}

TEST_F(CaptionPage, F5RepaintsThePianoRollWindow) {
  TypeLyricAndSync("さくら");
  TFormMusicLyricTelopPreview* roll = Sync()->PianoRoll();
  auto* lyricBox = roll->findChild<TMusicLyricTelopLyricPreviewPaintBox*>();
  ASSERT_NE(lyricBox, nullptr);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ControlModifier);
  QApplication::processEvents();
  // Counting starts after pending events are handled, so only the paints caused by F5 are counted.
  const PaintCounter rollPaints(roll->PianoRoll()), boxPaints(lyricBox);
  Key(Qt::Key_F5);
  QApplication::processEvents();
  EXPECT_GT(rollPaints.Count, 0);
  EXPECT_GT(boxPaints.Count, 0);
}

TEST_F(CaptionPage, PreviewWindowsDoNotCoverEachOtherOnFirstUse) {
  TypeLyricAndSync("さくら");
  QApplication::processEvents();
  ASSERT_TRUE(Sync()->PianoRoll()->isVisible() && Sync()->Preview()->isVisible());
  // Frame geometry includes the window frames, so even the title bars must not overlap.
  const QRect roll = Sync()->PianoRoll()->frameGeometry(), preview = Sync()->Preview()->frameGeometry();
  EXPECT_FALSE(roll.intersects(preview)) << roll.x() << "," << roll.y() << " " << preview.x() << "," << preview.y();
  // Where the user leaves them is where they open again.
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSend);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  EXPECT_EQ(Sync()->PianoRoll()->frameGeometry(), roll);
}

TEST_F(CaptionPage, SyncPageOpensOnTheStandardView) {
  TypeLyricAndSync("さくら");
  // tbDetail switches to the detail list; showing the project again returns to the lyric list.
  Sync()->findChild<QAction*>("tbDetail")->trigger();
  ASSERT_TRUE(Sync()->LBoxDetail()->isVisible());
  frame->ShowItem(fixture.ProjectsFolder, *sung);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  EXPECT_TRUE(Sync()->LBoxLyric()->isVisible());
  EXPECT_FALSE(Sync()->LBoxDetail()->isVisible());
}

TEST_F(CaptionPage, EmptyLyricBoxHidesItsPlaceholderWhileFocused) {
  TMusicLyricTelopMemo* memo = frame->LyricPage()->Memo();
  frame->LyricPage()->SetLyric("");
  frame->activateWindow();
  // The frame is made the active window so that setFocus gives the memo real focus.
  QApplication::setActiveWindow(frame.get());
  QApplication::processEvents();
  const auto ink = [memo] { return InkedPixels(memo->viewport()->grab().toImage()); };
  memo->clearFocus();
  QApplication::processEvents();
  // Without focus the empty box draws its placeholder, more than 200 pixels of ink.
  const int placeholder = ink();
  EXPECT_GT(placeholder, 200);
  memo->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(memo->hasFocus());
  EXPECT_LT(ink(), 40);  // the caret at most
  EXPECT_EQ(frame->LyricPage()->Lyric(), "");
  memo->clearFocus();
  QApplication::processEvents();
  // Losing focus brings back the same placeholder, pixel count for pixel count.
  EXPECT_EQ(ink(), placeholder);
}

TEST_F(CaptionPage, ANewSongStartsAtItsBeginningInThePianoRoll) {
  // Builds a UST of 24 notes, each 480 ticks long at tempo 140, in sections [#0000] to [#0023]
  // with note numbers cycling 60 to 64, and a lyric of one kana per note.
  std::string ust = "[#SETTING]\r\nTempo=140\r\nTracks=1\r\n", lyric;
  for (int i = 0; i < 24; ++i) {
    char section[32];
    std::snprintf(section, sizeof section, "[#%04d]\r\n", i);
    ust += std::string(section) + "Length=480\r\nLyric=ら\r\nNoteNum=" + std::to_string(60 + i % 5) + "\r\n";
    lyric += "ら";
  }
  TMusicProjectItem* longSong = fixture.AddProject("長い歌", "long.ust", ust);
  frame->ShowItem(fixture.ProjectsFolder, *longSong);
  TypeLyricAndSync(lyric);
  // 23 presses reach the last group, far enough into the song to scroll the roll past 50.
  for (int i = 0; i < 23; ++i) Key(Qt::Key_Right);
  QScrollBar* time = Sync()->PianoRoll()->ScrTime();
  ASSERT_GT(time->value(), 50);
  frame->ShowItem(fixture.ProjectsFolder, *sung);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  // A different song resets the time scroll to its start.
  EXPECT_EQ(time->value(), 0);
  // The same song shown again keeps its place.
  frame->ShowItem(fixture.ProjectsFolder, *longSong);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Right);
  const int kept = time->value();
  ASSERT_GT(kept, 50);
  // Showing the same song again keeps the scroll where it was.
  frame->ShowItem(fixture.ProjectsFolder, *longSong);
  frame->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  EXPECT_EQ(time->value(), kept);
}

}  // namespace
