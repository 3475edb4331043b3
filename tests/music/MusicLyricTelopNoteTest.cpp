// Timing captions to the notes of a song track.

#include <gtest/gtest.h>

#include "music/MusicLyricTelopNote.h"

namespace p2 {
namespace {

using TSpan = std::pair<double, double>;

// Notes i = 0 .. count-1 at i .. i + 0.5 s on the given track.
void AddNotes(TSongData& song, int count, int track = 0) {
  // Note i runs from i to i + 0.5 s, so group spans in the expectations are easy to read off.
  for (int i = 0; i < count; ++i) {
    song.Notes().AddNoteOn(track, 60, 100, i);
    song.Notes().AddNoteOff(track, 60, i + 0.5);
  }
  // The events only become a track that MakeLyricSync can read after NotesToTrack.
  song.NotesToTrack();
}

std::vector<TSpan> Spans(const TMusicLyricTelop& doc) {
  std::vector<TSpan> spans;
  for (int i = 0; i < doc.Syncs.Count(); ++i)
    spans.emplace_back(doc.Syncs.GetGroups(i)->StartSec, doc.Syncs.GetGroups(i)->EndSec);
  return spans;
}

void ExpectSpans(const std::vector<TSpan>& actual, const std::vector<TSpan>& expected, const std::string& name) {
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (size_t i = 0; i < actual.size(); ++i) {
    // A tolerance of 1e-12 allows for the fractions produced when a note is split into shares.
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-12) << name << " group " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-12) << name << " group " << i;
  }
}

// Each case gives one SyncScale per group, a note count, and the spans the groups should end with.
struct SyncCase {
  const char* Name;
  std::vector<int> Scales;
  int Notes;
  std::vector<TSpan> Expected;
};

TEST(LyricTelopSync, ScalesOnNotes) {
  const double third = 0.5 / 3;
  // A positive scale takes that many notes, so "melisma" gives group 0 notes 0 and 1 (0 to 1.5 s).
  // A zero takes none and sits at the previous end (0.5, 0.5). A scale −n splits one note into n +
  // 1 equal parts: "share at the end" gives 1.0 to 1.0 + 0.5/4 = 1.125. Groups left without notes
  // end at 0, 0.
  const std::vector<SyncCase> cases = {
      {"one each", {1, 1, 1}, 3, {{0, 0.5}, {1, 1.5}, {2, 2.5}}},
      {"melisma", {2, 1}, 3, {{0, 1.5}, {2, 2.5}}},
      {"zero takes no note", {1, 0, 1}, 2, {{0, 0.5}, {0.5, 0.5}, {1, 1.5}}},
      {"run of zeros", {1, 0, 0, 1}, 2, {{0, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {1, 1.5}}},
      {"share of one", {-1, 1, 1}, 2, {{0, 0.25}, {0.25, 0.5}, {1, 1.5}}},
      {"share of two", {-2, 1, 1, 1}, 4, {{0, third}, {third, 2 * third}, {2 * third, 0.5}, {2, 2.5}}},
      {"share at the end", {1, -3}, 2, {{0, 0.5}, {1, 1.125}}},
      {"huge share", {-1000000, 1}, 1, {{0, 0.5 / 1000001}, {0.5 / 1000001, 1.0 / 1000001}}},
      {"fewer notes than groups", {1, 1, 1, 2}, 2, {{0, 0.5}, {1, 1.5}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    TSongData song;
    AddNotes(song, c.Notes);
    TMusicLyricTelop doc;
    // One lyric line with one single-character group per scale, so group i gets scale i.
    doc.UpdateFromLyrics({std::string(c.Scales.size(), 'x')});
    for (size_t i = 0; i < c.Scales.size(); ++i) doc.Syncs.GetGroups(static_cast<int>(i))->SyncScale = c.Scales[i];
    TMusicLyricTelopNote sync;
    sync.SetLyricTelop(&doc);
    sync.SetSongData(&song);
    sync.MakeLyricSync();
    ExpectSpans(Spans(doc), c.Expected, c.Name);
  }
}

// Binds a song, a document and a sync to each other, with notes on the given track. Sync keeps
// pointers to Song and Doc, so the three are kept together.
struct Synced {
  TSongData Song;
  TMusicLyricTelop Doc;
  TMusicLyricTelopNote Sync;
  Synced(const TStrings& lines, int notes, int track = 0) {
    AddNotes(Song, notes, track);
    Doc.UpdateFromLyrics(lines);
    Sync.SetLyricTelop(&Doc);
    Sync.SetSongData(&Song);
    Sync.SetTrackIndex(track);
  }
};

TEST(LyricTelopSync, NotesRunAcrossLines) {
  // Notes continue from line to line: "c" takes the third note, so the second line starts at 2.0
  // s.
  Synced s({"ab", "c"}, 3);
  s.Sync.MakeLyricSync();
  ExpectSpans(Spans(s.Doc), {{0, 0.5}, {1, 1.5}, {2, 2.5}}, "lines");
  EXPECT_DOUBLE_EQ(s.Doc.Lines[1]->StartSec(), 2.0);
}

TEST(LyricTelopSync, GroupsBeyondTheNotesKeepTheirSpans) {
  Synced s({"abc"}, 2);
  // Group 2 starts with a 9.0 to 9.5 s span, but since group 0 takes no note, group 2 gets note 1
  // and its span is replaced.
  s.Doc.Syncs.GetGroups(2)->StartSec = 9.0;
  s.Doc.Syncs.GetGroups(2)->EndSec = 9.5;
  s.Doc.Syncs.GetGroups(0)->SyncScale = 0;
  s.Doc.Syncs.GetGroups(0)->StartSec = 7.0;
  s.Doc.Syncs.GetGroups(0)->EndSec = 8.0;
  s.Sync.MakeLyricSync();
  // A first group of scale 0 has no group before it and keeps its span.
  ExpectSpans(Spans(s.Doc), {{7.0, 8.0}, {0, 0.5}, {1, 1.5}}, "kept");
}

TEST(LyricTelopSync, TrackFoundByItsOwnIndex) {
  // The notes are on track 5 and the sync is given index 5. The track is found by that index
  // although it is the song's only track.
  Synced s({"ab"}, 2, 5);
  s.Sync.MakeLyricSync();
  ExpectSpans(Spans(s.Doc), {{0, 0.5}, {1, 1.5}}, "track 5");
  EXPECT_TRUE(s.Doc.Syncs.GetGroups(0)->Synced);

  // No such track: only Synced is cleared, the spans are spread again.
  s.Doc.Syncs.GetGroups(0)->EndSec = 0.8;
  s.Sync.SetTrackIndex(0);
  // Track 0 does not exist. Synced is cleared and the characters are spread over the edited group
  // span, giving the first character's end 0.8.
  s.Sync.MakeLyricSync();
  EXPECT_FALSE(s.Doc.Syncs.GetGroups(0)->Synced);
  EXPECT_DOUBLE_EQ(s.Doc.Syncs.GetGroups(0)->Lyrics[0]->EndSec, 0.8);
  s.Sync.SetSongData(nullptr);
  // Without a song the spans are left as they stand, including the edited 0.8.
  s.Sync.MakeLyricSync();
  ExpectSpans(Spans(s.Doc), {{0, 0.8}, {1, 1.5}}, "no song");
}

TEST(LyricTelopSync, RunningTwiceGivesTheSameResult) {
  // The groups are "[ab](c)", d, e, f and g. Group 1 shares its note with group 2, and group 3
  // takes two notes, ending with note 3 at 3.5 s.
  Synced s({"[ab](c)de", "fg"}, 8);
  s.Doc.Syncs.GetGroups(1)->SyncScale = -1;
  s.Doc.Syncs.GetGroups(3)->SyncScale = 2;
  s.Sync.MakeLyricSync();
  const auto first = Spans(s.Doc);
  s.Sync.MakeLyricSync();
  ExpectSpans(Spans(s.Doc), first, "twice");
  // The Syncs counts show a second run replaces the earlier syncs instead of adding to them.
  EXPECT_EQ(s.Doc.Syncs.GetGroups(0)->Syncs.Count(), 1);
  EXPECT_EQ(s.Doc.Syncs.GetGroups(1)->Syncs.Count(), 1);  // its own share only
  EXPECT_EQ(s.Doc.Syncs.GetGroups(2)->Syncs.Count(), 2);  // its note and its share
  EXPECT_EQ(s.Doc.Syncs.GetGroups(3)->Syncs.Count(), 1);
  EXPECT_DOUBLE_EQ(s.Doc.Syncs.GetGroups(3)->Syncs[0]->EndSec, 3.5);
}

TEST(LyricTelopSync, GroupsCoveredByASharedNoteSaveTheSameDocumentEveryRun) {
  Synced s({"abcde", "f"}, 6);
  // The −3 on group 0 covers groups 1, 2 and 3, so group 2's own −1 lies inside the covered range.
  const int scales[] = {-3, 0, -1, 1, 1, 1};  // the share covers a zero and a negative group
  for (int i = 0; i < 6; ++i) s.Doc.Syncs.GetGroups(i)->SyncScale = scales[i];
  s.Sync.MakeLyricSync();
  TStrings once;
  s.Doc.SaveToStrings(once);
  s.Sync.MakeLyricSync();
  s.Sync.MakeLyricSync();
  TStrings thrice;
  s.Doc.SaveToStrings(thrice);
  // Three runs must save the same text as one run, so nothing builds up from run to run.
  EXPECT_EQ(thrice, once);
  EXPECT_EQ(s.Doc.Syncs.GetGroups(1)->Syncs.Count(), 1);
  EXPECT_EQ(s.Doc.Syncs.GetGroups(2)->Syncs.Count(), 1);
  EXPECT_EQ(s.Doc.Syncs.GetGroups(3)->Syncs.Count(), 2);  // its own note and its share
}

TEST(LyricTelopSync, CharactersShareTheGroupSpan) {
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics({"[漢字](かんじ)"});
  auto& group = *doc.Syncs.GetGroups(0);
  group.StartSec = 1.0;
  group.EndSec = 2.0;
  // UpdateTime spreads the group span evenly: two characters get halves of 1.0 to 2.0 s, and three
  // ruby characters get thirds.
  doc.UpdateTime();
  EXPECT_DOUBLE_EQ(group.Lyrics[0]->EndSec, 1.5);
  EXPECT_DOUBLE_EQ(group.Lyrics[1]->StartSec, 1.5);
  EXPECT_DOUBLE_EQ(group.Lyrics[1]->EndSec, 2.0);
  EXPECT_NEAR(group.Rubis[0]->EndSec, 1.0 + 1.0 / 3, 1e-12);
  EXPECT_NEAR(group.Rubis[2]->StartSec, 1.0 + 2.0 / 3, 1e-12);
  EXPECT_DOUBLE_EQ(group.Rubis[2]->EndSec, 2.0);
}

TEST(LyricTelopSync, SpansFromSyncNotesAndSlots) {
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics({"[ab](xyz)c"});
  auto& line = *doc.Lines[0];
  auto& group = *line.Groups[0];
  group.AddSyncNote(1.0, 1.2);
  group.AddSyncNote(1.5, 2.0);
  // With two sync notes the group runs from the first note's start to the last note's end, and
  // each character takes one note.
  group.ApplySyncToLyricTiming();
  EXPECT_DOUBLE_EQ(group.StartSec, 1.0);
  EXPECT_DOUBLE_EQ(group.EndSec, 2.0);
  EXPECT_DOUBLE_EQ(group.Lyrics[1]->StartSec, 1.5);  // one note per character
  // Ruby characters do not follow the notes. Their three parts are spread evenly over the group
  // span.
  group.ApplySyncToRubiTiming();
  EXPECT_NEAR(group.Rubis[1]->StartSec, 1.0 + 1.0 / 3, 1e-12);  // spread over three

  line.Syncs[0]->StartSec = 4.0;
  line.Syncs[1]->EndSec = 6.0;
  // The line's slots now run from 4.0 to 6.0 s. Characters and ruby are timed from the slots,
  // putting the second character at 5.0, while the group's own span stays.
  line.ApplySyncTimeToGroupsAndWords();
  EXPECT_DOUBLE_EQ(group.Lyrics[0]->StartSec, 4.0);
  EXPECT_DOUBLE_EQ(group.Lyrics[1]->StartSec, 5.0);
  EXPECT_DOUBLE_EQ(group.Rubis[2]->EndSec, 6.0);
  EXPECT_DOUBLE_EQ(group.StartSec, 1.0);  // the group's own span stays
}

}  // namespace
}  // namespace p2
