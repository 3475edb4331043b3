/*
 * Tests for TMusicAliasSyncBuilder, which turns the notes of one song track into a list of copies
 * of a template object, one copy per beat. Each test writes the template into a temporary folder
 * and points the config at it. It adds notes to a TSongData, calls Build, and compares the frame
 * values of the copies. Build fills `copies` and leaves a reason in Unbuilt() when it places
 * nothing. The tests check that the same builder clears that reason on its next successful run.
 */
#include "music/MusicAliasSyncBuilder.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "music/AliasList.h"
#include "music/MusicAliasSync.h"
#include "music/SongData.h"
#include "music/SongReaderUST.h"
#include "music/SongTempo.h"

using namespace p2;

namespace {

// Frame length for 30 frames per second, so frame numbers in the expectations are seconds times
// 30.
constexpr double kFrameSec = 1.0 / 30;

struct AliasSyncBuilder : ::testing::Test {
  p2test::TempDir dir;
  TSongData song;
  TMusicAliasSync config;
  TALiasList copies;

  void SetUp() override {
    // The template has one object with a three-value frame line and one effect section. The middle
    // frame value, 5, is carried into every copy.
    WriteFileAtomic(dir / "star.object", "[0]\r\nlayer=0\r\nframe=0,5,99\r\n[0.0]\r\neffect.name=図形\r\n");
    config.AliasSyncFile = PathToUtf8(dir / "star.object");
    config.TrackIndex = 0;
  }
  // Notes on track 0 starting at the given times, each 0.2 s long.
  void AddNotes(std::initializer_list<double> starts, double tempo = kDefaultTempo) {
    // The tempo is added at tick 0 before the notes, so BuildBeats sees it as the tempo in force
    // from the start.
    song.Tempos().AddTempo(0, tempo, song.Info().Division);
    for (double start : starts) {
      song.Notes().AddNoteOn(0, 60, 100, start);
      song.Notes().AddNoteOff(0, 60, start + 0.2);
    }
    // NotesToTrack gathers the added events into tracks, and BuildBeats derives the beat grid. The
    // builder reads both.
    song.NotesToTrack();
    song.BuildBeats();
  }
  std::vector<std::string> Frames() {
    std::vector<std::string> frames;
    // Each copy's frame value is collected as text, in the order the builder produced the copies.
    for (const auto& copy : copies) frames.push_back(copy->Frames.SaveToValue());
    return frames;
  }
};

TEST_F(AliasSyncBuilder, OneCopyPerBeatFromTheFirstNoteToTheLast) {
  // With the default tempo a beat is 0.5 s. Copies start at 1.0, 1.5, 2.0 and 2.5 s (frames 30,
  // 45, 60, 75). The next beat at 3.0 s lies past the last note at 2.9 s, so it gets no copy. Each
  // copy ends one frame before the next begins.
  AddNotes({1.0, 1.7, 2.9});
  TMusicAliasSyncBuilder().Build(copies, song, config, kFrameSec);
  EXPECT_EQ(Frames(), (std::vector<std::string>{"30,5,44", "45,5,59", "60,5,74", "75,5,89"}));
  // Copies keep the template's sections, so the effect line is found unchanged in the first copy.
  EXPECT_EQ(copies.GetAlias(0)->Sections.GetSections(0)->Params[0], "effect.name=図形");
}

TEST_F(AliasSyncBuilder, NothingWithoutTemplateTrackOrNotes) {
  AddNotes({1.0});
  const std::string none = PathToUtf8(dir / "none.object"), empty = PathToUtf8(dir / "empty.object");
  struct Case {
    const char* what;
    std::function<void(TMusicAliasSync&)> change;
    std::string why;
  };
  // Each case changes one setting and expects no copies and this exact reason. A different
  // SyncStyle places nothing and gives an empty reason.
  const Case cases[] = {
      {"no template", [](TMusicAliasSync& c) { c.AliasSyncFile.clear(); },
       "同期させるオブジェクトが設定されていません。"},
      {"missing template", [&](TMusicAliasSync& c) { c.AliasSyncFile = none; },
       "オブジェクトのファイル「" + none + "」が見つかりません。"},
      {"empty template",
       [&](TMusicAliasSync& c) {
         // An empty file exists, so this case reaches the "no object" reason rather than the "file
         // not found" one.
         WriteFileAtomic(dir / "empty.object", "");
         c.AliasSyncFile = empty;
       },
       "「" + empty + "」にオブジェクトがありません。"},
      {"no such track", [](TMusicAliasSync& c) { c.TrackIndex = 7; }, "トラック 7 に音符がありません。"},
      {"another mode", [](TMusicAliasSync& c) { c.SyncStyle = 1; }, ""},
  };
  for (const Case& c : cases) {
    TMusicAliasSync changed;
    // Each case starts from a copy of the fixture config, so earlier changes never carry over.
    changed.Assign(config);
    c.change(changed);
    copies.Clear();
    TMusicAliasSyncBuilder builder;
    // Build returns true even when it places nothing; the empty list and Unbuilt() carry the
    // outcome.
    EXPECT_TRUE(builder.Build(copies, song, changed, kFrameSec));
    EXPECT_EQ(copies.Count(), 0) << c.what;
    EXPECT_EQ(builder.Unbuilt(), c.why) << c.what;
  }
  TMusicAliasSyncBuilder builder;
  TSongData silent;
  // A song without notes gives its own reason. The same builder is then reused on a song with
  // notes, and the reason must be cleared.
  builder.Build(copies, silent, config, kFrameSec);
  EXPECT_EQ(builder.Unbuilt(), "曲に音符がありません。");
  builder.Build(copies, song, config, kFrameSec);
  EXPECT_GT(copies.Count(), 0);
  EXPECT_EQ(builder.Unbuilt(), "");
}

TEST_F(AliasSyncBuilder, AtMost9999Copies) {
  // Notes 6000 s apart at 0.5 s per beat would give 12001 copies, so the count stops at the cap.
  AddNotes({0.0, 6000.0});
  TMusicAliasSyncBuilder().Build(copies, song, config, kFrameSec);
  EXPECT_EQ(copies.Count(), kMaxAliasSyncCopies);
}

TEST_F(AliasSyncBuilder, BeatIsTheTempoInForceAtTheFirstNote) {
  // A UST's 140 bpm follows the 120 bpm default at tick 0.
  TSongReaderUST().LoadFromLines(
      {"[#SETTING]", "Tempo=140", "[#0000]", "Length=480", "Lyric=R", "[#0001]", "Length=1920", "Lyric=あ",
       "NoteNum=60", "[#0002]", "Length=480", "Lyric=い", "NoteNum=60"},
      song);
  song.NotesToTrack();
  song.BuildBeats();
  // Start time of the first note of the first track. The rest before it delays it past tick 0.
  const double first = song.Tracks().GetTracks(0).Notes.GetTracks(0).StartSec;
  // The first note falls after the UST's 140 bpm replaces the 120 bpm default, so the beat is
  // 60/140 s rather than 0.5 s.
  EXPECT_NEAR(TMusicAliasSyncBuilder::BeatSecAt(song, first), 60.0 / 140, 1e-9);
  // A 1 ms frame makes frame numbers milliseconds. Neighbouring copies should then start about
  // 60000/140 ≈ 428.6 frames apart, within one frame.
  TMusicAliasSyncBuilder().Build(copies, song, config, 0.001);
  ASSERT_GE(copies.Count(), 2);
  EXPECT_NEAR(copies.GetAlias(1)->Frames.GetStartFrame() - copies.GetAlias(0)->Frames.GetStartFrame(), 60000 / 140, 1);
}

TEST_F(AliasSyncBuilder, SongWithoutTempoRunsAt120) {
  for (double start : {0.5, 1.5}) {
    song.Notes().AddNoteOn(0, 60, 100, start);
    song.Notes().AddNoteOff(0, 60, start + 0.2);
  }
  song.NotesToTrack();
  // Without a tempo or BuildBeats the builder still uses a 0.5 s beat. Notes at 0.5 and 1.5 s give
  // copies at frames 15, 30 and 45.
  TMusicAliasSyncBuilder().Build(copies, song, config, kFrameSec);
  EXPECT_EQ(Frames(), (std::vector<std::string>{"15,5,29", "30,5,44", "45,5,59"}));
}

TEST_F(AliasSyncBuilder, TemplateWithoutTwoFrameValuesGetsStartAndEnd) {
  AddNotes({1.0});
  // When the template's frame line is missing or has one value, each copy gets just "start,end".
  for (const char* frame : {"", "frame=7\r\n"}) {
    WriteFileAtomic(dir / "star.object", std::string("[0]\r\nlayer=0\r\n") + frame + "[0.0]\r\neffect.name=図形\r\n");
    copies.Clear();
    TMusicAliasSyncBuilder().Build(copies, song, config, kFrameSec);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"30,44"})) << frame;
  }
}

}  // namespace
