/*
 * Tests placing beat copies of a template into the editor's timeline through TMusicAliasSyncPage,
 * and sending lyric captions through SendLyricTelopToLayer. Each fixture stores the host's edit
 * handle in the global EditHandle and clears it in TearDown. TearDown then checks that the host
 * saw no unexpected calls. The copy tests load a MIDI song from a system package, write a star
 * template, and place copies on layer 4. They check which objects a later Execute removes, and
 * what the page reports when the editor refuses to create objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/TempDir.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "host/AliasText.h"
#include "host/Host.h"
#include "music/AliasControl.h"
#include "music/MusicAliasSyncPage.h"
#include "music/MusicLyricTelopSend.h"
#include "music/MusicProject.h"
#include "music/MusicProjectSong.h"

using namespace p2;

namespace {

namespace fs = std::filesystem;

// The tests that use this song skip themselves when the file is not present.
const char* const kBlupi = "/usr/share/planetblupi/music/music009.mid";

// The stand-in editor with its edit handle handed to the tools.
struct AliasSyncInEditor : ::testing::Test {
  THost host;
  TTimeline& timeline = host.Timeline();
  p2test::TempDir dir;
  std::string folder = PathToUtf8(dir / "Music") + "/";
  TMusicProjectItem project;
  TMusicAliasSyncPage page;

  void SetUp() override {
    // The tools reach the editor only through this global handle, so it is set before anything
    // else in SetUp.
    EditHandle = host.EditHandle();
    if (!fs::exists(kBlupi))
      GTEST_SKIP() << "planetblupi-music-midi is not installed (scripts/install-deps installs it)";
    fs::create_directories(dir / "Music" / "p1");
    fs::copy_file(kBlupi, dir / "music009.mid");
    project.FolderName = "p1";
    project.MusicFileName = PathToUtf8(dir / "music009.mid");
    TSongData song;
    // LoadProjectSong returns an empty string on success, so any message here fails setup.
    ASSERT_EQ(LoadProjectSong(project, song), "");
    WriteFileAtomic(dir / "star.object",
                    "[0]\r\nlayer=1\r\nframe=0,99\r\n[0.0]\r\neffect.name=図形\r\n図形の種類=星型\r\n"
                    "[0.1]\r\neffect.name=標準描画\r\nX=0.00\r\n");
    page.ShowItem(folder, project);
    // The template path and target layer are set on the page's config after ShowItem has loaded
    // the project.
    page.Config().AliasSyncFile = PathToUtf8(dir / "star.object");
    page.Config().AliasSyncLayer = 4;
  }
  void TearDown() override {
    EditHandle = nullptr;
    EXPECT_TRUE(host.UnexpectedCalls().empty());
  }
  // The first track of the song that has notes.
  void ChooseTrackWithNotes() {
    // A track must have more than one note to be picked, so there is a span from the first note to
    // the last to fill with beats.
    for (const auto& track : page.Song().Tracks())
      if (track->Notes.Count() > 1) {
        page.Config().TrackIndex = track->TrackIndex;
        return;
      }
    FAIL() << "no track with notes";
  }
  TTimelineObject* UserObject(int32_t layer, int32_t start, int32_t end) {
    const std::string text = "[0]\r\nlayer=" + std::to_string(layer) + "\r\nframe=" + std::to_string(start) + "," +
                             std::to_string(end) + "\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=user\r\n";
    // Creates a text object the page did not place. It stands for a user's own object on the given
    // layer and frames.
    return timeline.CreateFromAlias(text, layer, start, end - start);
  }
};

TEST_F(AliasSyncInEditor, CopiesLandOnEveryBeatOfTheSong) {
  ChooseTrackWithNotes();
  // Execute builds copies on the chosen track and places them through the editor.
  ASSERT_TRUE(page.Execute());
  const TSongNoteListEx& notes =
      page.Song().Tracks().GetTracks(page.Song().Tracks().IndexOfTrack(page.Config().TrackIndex)).Notes;
  const double first = notes.GetTracks(0).StartSec;
  const double last = notes.GetTracks(notes.Count() - 1).StartSec;
  const double beat = TMusicAliasSyncBuilder::BeatSecAt(page.Song(), first);

  const std::vector<TTimelineObject*> objects = timeline.Objects();
  ASSERT_EQ(static_cast<int>(objects.size()), page.Placed().Count());
  // The copy count is floor((last − first) / beat) + 1. The 1e-9 keeps a last note lying exactly
  // on a beat from losing its copy to rounding.
  ASSERT_EQ(objects.size(), size_t(std::floor((last - first) / beat + 1e-9)) + 1);
  for (size_t i = 0; i < objects.size(); ++i) {
    const double t = first + beat * double(i);
    EXPECT_EQ(objects[i]->Layer, 4) << i;
    // At 30 frames per second a copy for beat time t starts near frame t·30 and ends one frame
    // before the next beat.
    EXPECT_NEAR(objects[i]->FrameStart, t * 30, 1.0) << i;
    EXPECT_NEAR(objects[i]->FrameEnd, (t + beat) * 30 - 1, 1.0) << i;
    ASSERT_NE(objects[i]->FindEffect("図形"), nullptr);
    if (i > 0) {
      // Neighbouring copies touch without gap or overlap.
      EXPECT_EQ(objects[i]->FrameStart, objects[i - 1]->FrameEnd + 1);
    }
  }
}

TEST_F(AliasSyncInEditor, ClearRemovesExactlyItsOwnCopies) {
  ChooseTrackWithNotes();
  TTimelineObject* before = UserObject(2, 0, 20);
  ASSERT_TRUE(page.Execute());
  // The count excludes the user's object `before`.
  const size_t placed = timeline.Count() - 1;
  ASSERT_GT(placed, 3u);

  // The user replaces the second copy by an object of their own and places another beside the copies.
  std::vector<TTimelineObject*> copies;
  for (TTimelineObject* object : timeline.Objects())
    if (object->Layer == 4) copies.push_back(object);
  const int32_t start = copies[1]->FrameStart;
  const int32_t end = copies[1]->FrameEnd;
  // The second copy is replaced by a user object on the same layer and frames, and another user
  // object is placed on layer 5 at those frames.
  DeleteObject(copies[1]);
  TTimelineObject* replaced = UserObject(4, start, end);
  ASSERT_NE(replaced, nullptr);
  TTimelineObject* beside = UserObject(5, start, end);

  // On the same layer the new copies would overlap the user's object: the
  // execute is refused before it deletes anything.
  const std::vector<TTimelineObject*> all = timeline.Objects();
  // The copies were on layer 4 but the message says layer 5, so layers are reported counting from
  // one. The frame named is the replaced copy's start. Nothing is deleted before the refusal.
  EXPECT_FALSE(page.Execute());
  EXPECT_EQ(page.Refusal(), "エディタがオブジェクトを作成しませんでした。レイヤー 5 のフレーム " +
                                std::to_string(start) + " には既にオブジェクトがあります。");
  EXPECT_EQ(timeline.Objects(), all);

  // On another layer the execute removes the copies of the first, and only them.
  page.Config().AliasSyncLayer = 7;
  // On layer 7 nothing is in the way. The page removes only the copies it placed, and the two user
  // objects on the old frames stay.
  ASSERT_TRUE(page.Execute());
  std::set<const TTimelineObject*> left;
  for (TTimelineObject* object : timeline.Objects())
    if (object->Layer != 7) left.insert(object);
  EXPECT_EQ(left, (std::set<const TTimelineObject*>{before, replaced, beside}));
  // The new run places exactly as many copies as the first one did.
  EXPECT_EQ(timeline.Count(), left.size() + placed);
}

TEST_F(AliasSyncInEditor, ClearLooksWhereTheEditorPlacedTheCopies) {
  ChooseTrackWithNotes();
  ASSERT_TRUE(page.Execute());
  const size_t placed = timeline.Count();
  TALiasList none;
  TAliasControl control;
  // A fresh control given an empty list has placed nothing. Its Send returns false and removes
  // none of the page's copies.
  control.SetAlias(&none);
  EXPECT_FALSE(control.Send(1, 2, 0));
  EXPECT_EQ(timeline.Count(), placed);

  // A track without notes has nothing to place: the copies stay.
  page.Config().TrackIndex = 99;
  EXPECT_FALSE(page.Execute());
  // The refusal joins the page's "nothing to place" text with the builder's reason for track 99.
  // The copies placed earlier stay.
  EXPECT_EQ(page.Refusal(), "配置するオブジェクトがありません。トラック 99 に音符がありません。");
  EXPECT_EQ(timeline.Count(), placed);
}

TEST_F(AliasSyncInEditor, RefusedCreationRemembersNothing) {
  ChooseTrackWithNotes();
  // A user object on layer 4 covering frames 0 to 100000 blocks every copy.
  TTimelineObject* blocker = UserObject(4, 0, 100000);
  ASSERT_NE(blocker, nullptr);
  EXPECT_FALSE(page.Execute());
  // After the refusal neither the control nor the page holds any placed objects.
  EXPECT_EQ(page.Control().PlacedCount(), 0);
  EXPECT_EQ(page.Placed().Count(), 0);
  page.Config().TrackIndex = 99;
  // A run with nothing to place would clear earlier copies. It must leave the blocker alone
  // because the blocker was never recorded as placed.
  page.Execute();
  EXPECT_EQ(timeline.Count(), 1u);
  EXPECT_EQ(timeline.Objects()[0], blocker);
}

// A tool opened again knows nothing of the copies its first run placed: the
// editor refuses the new ones on their frames, and the page says where.
TEST_F(AliasSyncInEditor, ARunAfterReopeningIsRefusedAndSaysWhere) {
  ChooseTrackWithNotes();
  ASSERT_TRUE(page.Execute());
  const std::vector<TTimelineObject*> placed = timeline.Objects();
  ASSERT_GT(placed.size(), 1u);
  EXPECT_EQ(page.Refusal(), "");

  TMusicAliasSyncPage reopened;
  reopened.ShowItem(folder, project);
  // The reopened page gets the same config, including layer 4, shown as layer 5 in the message.
  reopened.Config().Assign(page.Config());
  EXPECT_FALSE(reopened.Execute());
  EXPECT_EQ(reopened.Refusal(), "エディタがオブジェクトを作成しませんでした。レイヤー 5 のフレーム " +
                                    std::to_string(placed[0]->FrameStart) + " には既にオブジェクトがあります。");
  EXPECT_EQ(timeline.Objects(), placed);
  // The refused run records nothing as placed.
  EXPECT_EQ(reopened.Placed().Count(), 0);
  EXPECT_EQ(reopened.Control().PlacedCount(), 0);
  // Once the user has removed the old copies, the same run places its own.
  for (TTimelineObject* object : placed) DeleteObject(object);
  // With the old copies deleted by hand, the reopened page places the same number of copies.
  EXPECT_TRUE(reopened.Execute());
  EXPECT_EQ(reopened.Refusal(), "");
  EXPECT_EQ(timeline.Count(), placed.size());
}

// Without an object in the way the page names where the copies were to go.
TEST_F(AliasSyncInEditor, ARefusalWithNothingInTheWayNamesThePlace) {
  ChooseTrackWithNotes();
  // The chosen layer is one past the editor's last, so creation fails with no object in the way.
  page.Config().AliasSyncLayer = kMaxAliasLayer + 1;  // one past the editor's last layer
  EXPECT_FALSE(page.Execute());
  const std::string where = "エディタがオブジェクトを作成しませんでした。配置先: レイヤー " +
                            std::to_string(kMaxAliasLayer + 2) + "、フレーム ";
  // rfind(where, 0) == 0 checks only that the message starts with the place. The frame number that
  // follows is not compared.
  EXPECT_EQ(page.Refusal().rfind(where, 0), 0u) << page.Refusal();
  EXPECT_EQ(timeline.Count(), 0u);
}

}  // namespace

namespace {

struct CaptionSend : ::testing::Test {
  THost host;
  // Caption tests need only the edit handle; they load no song.
  void SetUp() override { EditHandle = host.EditHandle(); }
  void TearDown() override { EditHandle = nullptr; }
};

TEST_F(CaptionSend, TenSecondsOnTheChosenLayerAndTheCursorAtTheStart) {
  host.Timeline().CursorFrame = 77;
  // Ten seconds at 30 frames per second occupy frames 0 to 299 on layer 2. Sending also moves the
  // editor's cursor to the caption's first frame.
  ASSERT_TRUE(SendLyricTelopToLayer("/p/LyricTelopData.lyrictelop", 2, 0.0, 10.0).Created);
  ASSERT_EQ(host.Timeline().Count(), 1u);
  const TTimelineObject* object = host.Timeline().Objects()[0];
  EXPECT_EQ(object->Layer, 2);
  EXPECT_EQ(object->FrameStart, 0);
  EXPECT_EQ(object->FrameEnd, 299);
  // The caption object refers to the caption file by its path.
  EXPECT_NE(FormatAliasText(*object).find("/p/LyricTelopData.lyrictelop"), std::string::npos);
  EXPECT_EQ(host.Timeline().CursorFrame, 0);
  // A negative layer creates nothing and reports no error.
  const TLyricTelopSendResult none = SendLyricTelopToLayer("/p/LyricTelopData.lyrictelop", -1, 0.0, 10.0);
  EXPECT_FALSE(none.Created);
  EXPECT_EQ(none.Error, "");
  EXPECT_EQ(host.Timeline().Count(), 1u);
}

// The editor refuses a caption where an object already is: the user learns
// where, and the cursor stays.
TEST_F(CaptionSend, RefusedOnATakenLayerSaysWhereAndLeavesTheCursor) {
  // A shape object occupies layer 2 from frame 120, inside the caption's 0 to 299 frames.
  ASSERT_NE(
      host.Timeline().CreateFromAlias("[0]\r\nlayer=2\r\nframe=120,130\r\n[0.0]\r\neffect.name=図形\r\n", 2, 120, 10),
      nullptr);
  host.Timeline().CursorFrame = 77;
  const TLyricTelopSendResult result = SendLyricTelopToLayer("/p/LyricTelopData.lyrictelop", 2, 0.0, 10.0);
  EXPECT_FALSE(result.Created);
  // Layer 2 is named as layer 3, counting from one, and the frame is the blocking object's start.
  EXPECT_EQ(result.Error,
            "エディタがオブジェクトを作成しませんでした。レイヤー 3 のフレーム 120 には既にオブジェクトがあります。");
  EXPECT_EQ(host.Timeline().Count(), 1u);
  // A refused send leaves the cursor where it was.
  EXPECT_EQ(host.Timeline().CursorFrame, 77);
}

TEST_F(CaptionSend, OutsideTheEditorNothingIsRefused) {
  // Without an edit handle nothing is created, and the result carries no error message.
  EditHandle = nullptr;
  const TLyricTelopSendResult result = SendLyricTelopToLayer("/p/LyricTelopData.lyrictelop", 2, 0.0, 10.0);
  EXPECT_FALSE(result.Created);
  EXPECT_EQ(result.Error, "");
}

}  // namespace
