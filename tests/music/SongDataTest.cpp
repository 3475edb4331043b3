/*
 * Exercises the song model, starting with how the note list pairs note-ons, note-offs and lyrics
 * and how it looks notes up by start time. It also covers the split of lyrics into sung characters
 * with vowels and phrase chains, the tempo map and beats, and the cache text. Songs are built with
 * AddNote, after which NotesToTrack files notes and lyric items per track. Wherever beats are
 * needed, BuildBeats is called after NotesToTrack. The cache is written by SaveToStrings or
 * SaveToFile and read back by LoadFromStrings or LoadFromFile.
 */
#include "music/SongData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "music/SongCacheFile.h"
#include "music/SongNote.h"
#include "music/SongTestSupport.h"
#include "music/SongTrack.h"

using namespace p2;

namespace {

// The strings point into the song's items, so they are valid only while that song lives.
struct TLyricItem {
  const char* Lyric;
  const char* Vowel;
  double StartSec;
  double EndSec;
};

// track is an index into the track list, not a MIDI track number.
std::vector<TLyricItem> LyricItemsOf(const TSongData& song, int track = 0) {
  std::vector<TLyricItem> items;
  for (const auto& item : song.Tracks().GetTracks(track).Lyrics)
    items.push_back({item->Lyric.c_str(), item->LyricAIUEO.c_str(), item->StartSec, item->EndSec});
  return items;
}

// Velocity is always 100; an empty lyric adds no lyric event.
void AddNote(TSongData& song, int32_t track, int32_t key, double startSec, double endSec, const std::string& lyric) {
  song.Notes().AddNoteOn(track, key, 100, startSec);
  song.Notes().AddNoteOff(track, key, endSec);
  if (!lyric.empty()) song.Notes().AddLyric(track, startSec, lyric);
}

// One note of key 60 on track 0 from 0 s at 120 bpm, tracks and beats built.
void BuildOneNoteSong(TSongData& song, double endSec, const std::string& lyric) {
  // 500000 microseconds per quarter note at division 480 is 120 bpm, so each beat lasts 0.5 s.
  song.Tempos().AddTempo(0, 500000, 480);
  AddNote(song, 0, 60, 0.0, endSec, lyric);
  song.NotesToTrack();
  song.BuildBeats();
}

}  // namespace

TEST(SongNoteList, NotesMeetTheirLyricsByTrackAndStart) {
  TSongNoteList notes;
  notes.AddLyric(0, 1.0, "あ");  // lyric before its note-on
  notes.AddNoteOn(0, 60, 90, 1.0);
  notes.AddNoteOn(0, 62, 80, 2.0);
  notes.AddLyric(0, 2.0, "い");     // lyric after its note-on
  notes.AddNoteOn(1, 64, 70, 2.0);  // same start on another track: its own note
  notes.AddLyric(0, 3.0, "う");     // a lyric alone stays open with key 0
  notes.AddNoteOff(0, 60, 1.5);
  notes.AddNoteOff(0, 62, 2.5);
  ASSERT_EQ(notes.Count(), 4);
  EXPECT_EQ(notes.GetNotes(0).Lyric, "あ");
  EXPECT_EQ(notes.GetNotes(0).Key, 60);
  EXPECT_EQ(notes.GetNotes(0).EndSec, 1.5);
  EXPECT_EQ(notes.GetNotes(1).Lyric, "い");
  EXPECT_EQ(notes.GetNotes(1).EndSec, 2.5);
  EXPECT_EQ(notes.GetNotes(2).TrackIndex, 1);
  EXPECT_EQ(notes.GetNotes(2).EndSec, -1);
  EXPECT_EQ(notes.GetNotes(3).Key, 0);
  EXPECT_EQ(notes.GetNotes(3).Velocity, 0);
  EXPECT_EQ(notes.GetNotes(3).EndSec, -1);
  // The end of a note lies outside it, so 1.5 gives -1.
  EXPECT_EQ(notes.IndexOfSec(1.2), 0);
  EXPECT_EQ(notes.IndexOfSec(1.5), -1);
  EXPECT_EQ(notes.IndexOfSec(3.5), -1);  // open notes never match
  // Indexes outside 0..Count-1 throw rather than read past the list.
  EXPECT_THROW(notes.GetNotes(4), std::out_of_range);
  EXPECT_THROW(notes.GetNotes(-1), std::out_of_range);
}

// A second note-on on the same track and start merges into the first note and overwrites its key
// and velocity.
TEST(SongNoteList, ChordsCollapseIntoTheLastKey) {
  TSongNoteList notes;
  notes.AddNoteOn(0, 60, 100, 0.0);
  notes.AddNoteOn(0, 64, 90, 0.0);
  notes.AddNoteOff(0, 60, 1.0);  // finds no open note of key 60
  EXPECT_EQ(notes.GetNotes(0).EndSec, -1);
  notes.AddNoteOff(0, 64, 2.0);
  ASSERT_EQ(notes.Count(), 1);
  EXPECT_EQ(notes.GetNotes(0).Key, 64);
  EXPECT_EQ(notes.GetNotes(0).Velocity, 90);
  EXPECT_EQ(notes.GetNotes(0).EndSec, 2.0);
}

// Offs close the latest open note of the key first. The 0.5 s note ends at 1.0 and the 0 s note at
// 2.0, and a third off is ignored.
TEST(SongNoteList, NoteOffClosesTheLatestOpenNoteOfItsKey) {
  TSongNoteList notes;
  notes.AddNoteOn(0, 60, 100, 0.0);
  notes.AddNoteOn(0, 60, 100, 0.5);  // overlapping same key
  notes.AddNoteOff(0, 60, 1.0);
  notes.AddNoteOff(0, 60, 2.0);
  notes.AddNoteOff(0, 60, 3.0);  // nothing open any more
  EXPECT_EQ(notes.GetNotes(1).EndSec, 1.0);
  EXPECT_EQ(notes.GetNotes(0).EndSec, 2.0);
  // With both notes closed, the key lookup finds nothing.
  EXPECT_EQ(notes.IndexOfTrackKey(0, 60), -1);
}

// A start set on an AddNew item after it was added is still found, as are notes moved by Exchange.
TEST(SongNoteList, LookupsSurviveReorderingAndPlainAdds) {
  TSongNoteList notes;
  notes.AddNoteOn(0, 60, 100, 1.0);
  notes.AddNoteOn(0, 61, 100, 2.0);
  notes.Exchange(0, 1);
  EXPECT_EQ(notes.IndexOfStartSec(0, 1.0), 1);
  EXPECT_EQ(notes.IndexOfTrackKey(0, 61), 0);
  notes.AddNew()->StartSec = 7.0;
  EXPECT_EQ(notes.IndexOfStartSec(0, 7.0), 2);
}

// The list's start lookup against a plain scan, over enough notes on a few
// tracks with few distinct starts that the table grows, probes collide and
// deletes and exchanges move indexes under it.
TEST(SongNoteList, StartLookupAgreesWithAScanThroughGrowthAndReordering) {
  TSongNoteList notes;
  // A fixed seed, so a failing step repeats.
  std::mt19937 random(7);
  const auto scan = [&](int32_t track, double start) {
    // The scan runs from the end, so the reference is the last note with that track and start.
    for (int i = notes.Count() - 1; i >= 0; --i)
      if (notes.GetNotes(i).TrackIndex == track && notes.GetNotes(i).StartSec == start) return i;
    return -1;
  };
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Starts are multiples of 0.125, exact in binary, so equal starts compare equal. One in fifty is
  // -0.0, which compares equal to 0.0 and must be found under the same start.
  const auto start = [&] { return pick(50) == 0 ? -0.0 : pick(3000) * 0.125; };
  for (int step = 0; step < 12000; ++step) {
    const int32_t track = pick(4);
    switch (pick(10)) {
      case 0:
        notes.AddLyric(track, start(), "ら");
        break;
      case 1:
        notes.AddNoteOff(track, 60 + pick(4), start());
        break;
      case 2:
        if (notes.Count() > 1) notes.Exchange(pick(notes.Count()), pick(notes.Count()));
        break;
      case 3:
        if (pick(20) == 0) notes.Delete(pick(notes.Count() + 1));
        break;
      case 4:
        // A rare Reserve grows the storage under the lookup.
        if (pick(500) == 0) notes.Reserve(notes.Count() * 2);
        break;
      default:
        notes.AddNoteOn(track, 60 + pick(4), 100, start());
        break;
    }
    const double probe = start();
    ASSERT_EQ(notes.IndexOfStartSec(track, probe), scan(track, probe)) << "step " << step;
  }
  // Most steps add notes, so well over 4000 remain.
  EXPECT_GT(notes.Count(), 4000);
  for (int i = 0; i < notes.Count(); ++i) {
    const TSongNoteItem& note = notes.GetNotes(i);
    ASSERT_EQ(notes.IndexOfStartSec(note.TrackIndex, note.StartSec), i);  // every start is filed once
  }
}

struct TSplitCase {
  const char* Name;
  std::vector<std::pair<std::string, double>> Notes;  // lyric and length, one after the other
  std::vector<TLyricItem> Expected;
};

// Each case lays its notes end to end on track 0. A lyric is spread evenly over its note: さくら over
// 1.5 s gives 0.5 s each. A small kana replaces the kana before it. ー takes the vowel before it,
// or a when first or after another ー. Romaji keeps only its vowel letters, and rests and
// punctuation make no items.
TEST(SongData, LyricsSplitIntoSungCharactersWithVowels) {
  const TSplitCase cases[] = {
      {"さくら over 1.5 s", {{"さくら", 1.5}}, {{"さ", "a", 0, 0.5}, {"く", "u", 0.5, 1.0}, {"ら", "a", 1.0, 1.5}}},
      {"きゃ", {{"きゃ", 1.0}}, {{"ゃ", "a", 0, 1.0}}},
      {"しゅう", {{"しゅう", 1.0}}, {{"ゅ", "u", 0, 0.5}, {"う", "u", 0.5, 1.0}}},
      {"small o is kept", {{"うぉ", 1.0}}, {{"う", "u", 0, 0.5}, {"ぉ", "o", 0.5, 1.0}}},
      {"ー after か", {{"か", 1.0}, {"ー", 1.0}}, {{"か", "a", 0, 1}, {"ー", "a", 1, 2}}},
      {"ー after き", {{"き", 1.0}, {"ー", 1.0}}, {{"き", "i", 0, 1}, {"ー", "i", 1, 2}}},
      {"ー inside a note", {{"きー", 1.0}}, {{"き", "i", 0, 0.5}, {"ー", "i", 0.5, 1}}},
      {"ー first in a track", {{"ー", 1.0}}, {{"ー", "a", 0, 1}}},
      {"ー after ー", {{"ね", 1.0}, {"ーー", 1.0}}, {{"ね", "e", 0, 1}, {"ー", "e", 1, 1.5}, {"ー", "a", 1.5, 2}}},
      {"あA4", {{"あA4", 1.0}}, {{"あ", "a", 0, 0.5}, {"A", "a", 0.5, 1}}},
      {"a か", {{"a か", 1.5}}, {{"a", "a", 0, 0.5}, {" ", "a", 0.5, 1.0}, {"か", "a", 1.0, 1.5}}},
      {"romaji keeps its vowels", {{"kan", 1.0}}, {{"a", "a", 0, 1}}},
      {"ん closes the mouth", {{"ん", 1.0}}, {{"ん", "n", 0, 1}}},
      {"rests and punctuation", {{"R", 1.0}, {"、", 1.0}, {"", 1.0}}, {}},
  };
  for (const auto& c : cases) {
    TSongData song;
    double t = 0;
    for (const auto& [lyric, length] : c.Notes) {
      AddNote(song, 0, 60, t, t + length, lyric);
      t += length;
    }
    song.NotesToTrack();
    ASSERT_EQ(song.Tracks().Count(), 1) << c.Name;
    const auto items = LyricItemsOf(song);
    ASSERT_EQ(items.size(), c.Expected.size()) << c.Name;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_STREQ(items[i].Lyric, c.Expected[i].Lyric) << c.Name << " #" << i;
      EXPECT_STREQ(items[i].Vowel, c.Expected[i].Vowel) << c.Name << " #" << i;
      EXPECT_DOUBLE_EQ(items[i].StartSec, c.Expected[i].StartSec) << c.Name << " #" << i;
      EXPECT_DOUBLE_EQ(items[i].EndSec, c.Expected[i].EndSec) << c.Name << " #" << i;
    }
  }
}

// Of a kana followed by a small kana, only the small one remains; after う the small kana is kept
// with it, and other text is unchanged.
TEST(SongData, NormalizeLyricKeepsTheSmallKanaOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"きゃ", "ゃ"}, {"しゅう", "ゅう"}, {"チョコ", "ョコ"}, {"ふぁ", "ぁ"},     {"うぉ", "うぉ"},
      {"ゃ", "ゃ"},   {"", ""},           {"abc", "abc"},     {"てぃぇ", "ぃぇ"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeLyricToPhoneme(in), out) << in;
}

// A 0.05 s gap chains items and a 0.2 s gap does not. PrevCnt counts the earlier items in the
// chain and PrevNote points at the one just before.
TEST(SongData, LyricItemsChainWithinAPhrase) {
  TSongData song;
  AddNote(song, 0, 60, 0.0, 1.0, "あいう");
  AddNote(song, 0, 62, 1.05, 2.0, "え");  // 0.05 s after: chained
  AddNote(song, 0, 64, 2.2, 3.0, "お");   // 0.2 s after: a new phrase
  song.NotesToTrack();
  const auto& lyrics = song.Tracks().GetTracks(0).Lyrics;
  ASSERT_EQ(lyrics.Count(), 5);
  const int expected[] = {0, 1, 2, 3, 0};
  // The three characters of あいう chain one after another, え continues them, and お restarts at 0.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lyrics.GetNotes(i).PrevCnt, expected[i]) << i;
  EXPECT_EQ(lyrics.GetNotes(3).PrevNote, &lyrics.GetNotes(2));
  EXPECT_EQ(lyrics.GetNotes(4).PrevNote, nullptr);
  const auto& notes = song.Tracks().GetTracks(0).Notes;
  // Notes chain by the same rule as lyric items.
  EXPECT_EQ(notes.GetTracks(1).PrevCnt, 1);
  EXPECT_EQ(notes.GetTracks(2).PrevNote, nullptr);
}

// Sums such as 0.1 * k + 0.1 can land a hair under or over the tenth; a rest of a nominal 0.1 s
// must still break the phrase, however the start is computed.
TEST(SongData, NominalTenthOfASecondRestAlwaysBreaksThePhrase) {
  for (int k = 0; k < 200; ++k) {
    const double end = 0.1 * k + 0.1;
    for (const double start : {end + 0.1, 0.1 * (k + 2), (k + 2) / 10.0}) {
      TSongData song;
      AddNote(song, 0, 60, end - 0.05, end, "あ");
      AddNote(song, 0, 60, start, start + 0.5, "い");
      song.NotesToTrack();
      EXPECT_EQ(song.Tracks().GetTracks(0).Lyrics.GetNotes(1).PrevNote, nullptr) << end << " " << start;
    }
  }
  // Arguments are the previous end and the next start; 0.0999 s of rest still continues.
  EXPECT_TRUE(IsPhraseContinued(1.0, 1.0999));
  EXPECT_FALSE(IsPhraseContinued(1.1, 1.2));
  EXPECT_FALSE(IsPhraseContinued(0.7, 0.8));
}

// Tracks are listed in the order their notes first appear, 3 before 1. A name for a track with no
// notes makes no track. LengthSec is the latest closed end, 2.5, and ignores the open note at 2.0.
TEST(SongData, TracksFollowFirstAppearanceAndLengthIgnoresOpenNotes) {
  TSongData song;
  AddNote(song, 3, 60, 0.0, 1.0, "");
  AddNote(song, 1, 60, 0.0, 2.5, "");
  song.Notes().AddNoteOn(3, 61, 100, 2.0);  // never closed
  song.Notes().AddLyric(3, 2.0, "かな");
  song.Tracks().AddTrackName(7, "lost");
  song.NotesToTrack();
  ASSERT_EQ(song.Tracks().Count(), 2);
  EXPECT_EQ(song.Tracks().GetTracks(0).TrackIndex, 3);
  EXPECT_EQ(song.Tracks().GetTracks(1).TrackIndex, 1);
  EXPECT_EQ(song.Tracks().IndexOfTrack(1), 1);
  EXPECT_EQ(song.Tracks().IndexOfTrack(7), -1);
  EXPECT_EQ(song.Tracks().GetTracks(0).Notes.Count(), 2);
  EXPECT_EQ(song.LengthSec(), 2.5);
  const auto& lyrics = song.Tracks().GetTracks(0).Lyrics;
  ASSERT_EQ(lyrics.Count(), 2);
  EXPECT_LT(lyrics.GetNotes(0).EndSec, lyrics.GetNotes(0).StartSec);  // negative span of an open note
  EXPECT_TRUE(song.Tracks().GetTracks(1).Lyrics.Count() == 0);
}

// Tempos are sorted by tick and given start seconds. Ticks 0 to 480 at 500000 µs per quarter take
// 0.5 s, and the next 480 at 1000000 µs reach 1.5 s.
TEST(SongTempoList, TempoMapStaysInTickOrder) {
  TSongTempoList tempos;
  tempos.AddTempo(960, 250000, 480);
  tempos.AddTempo(0, 500000, 480);
  tempos.AddTempo(480, 1000000, 480);
  tempos.AddTempo(480, 0, 480);   // ignored
  tempos.AddTempo(480, -5, 480);  // ignored
  ASSERT_EQ(tempos.Count(), 3);
  EXPECT_EQ(tempos.GetTempos(0).Delta, 0);
  EXPECT_EQ(tempos.GetTempos(1).Delta, 480);
  EXPECT_EQ(tempos.GetTempos(2).Delta, 960);
  EXPECT_EQ(tempos.GetTempos(0).Sec, 0.0);
  EXPECT_EQ(tempos.GetTempos(1).Sec, 0.5);
  EXPECT_EQ(tempos.GetTempos(2).Sec, 1.5);
  // 240 ticks at 0.5 s per 480 is 0.25 s; 1440 is 1.5 s plus 480 ticks at 0.25 s, which gives 1.75
  // s.
  EXPECT_EQ(tempos.DeltaToSec(240, 480), 0.25);
  EXPECT_EQ(tempos.DeltaToSec(720, 480), 1.0);
  EXPECT_EQ(tempos.DeltaToSec(1440, 480), 1.75);
  // Beyond the last tempo, even 2^40 ticks convert linearly at that tempo.
  EXPECT_EQ(tempos.DeltaToSec(int64_t(1) << 40, 480), 1.5 + (double(int64_t(1) << 40) - 960) / 480 * 0.25);
}

// With no tempo, ticks run at 500000 µs per quarter, so 960 ticks take 1.0 s. A first tempo at
// tick 960 starts at 1.0 s, and the ticks before it keep the default rate.
TEST(SongTempoList, TicksBeforeALateFirstTempoRunAt120Bpm) {
  TSongTempoList tempos;
  EXPECT_EQ(tempos.DeltaToSec(960, 480), 1.0);
  tempos.AddTempo(960, 1000000, 480);
  EXPECT_EQ(tempos.GetTempos(0).Sec, 1.0);  // time never runs backwards
  EXPECT_EQ(tempos.DeltaToSec(480, 480), 0.5);
  EXPECT_EQ(tempos.DeltaToSec(1440, 480), 2.0);
}

// Division 0 makes every tick span zero seconds.
TEST(SongTempoList, DivisionZeroGivesNoTimeInsteadOfInfinity) {
  TSongTempoList tempos;
  tempos.AddTempo(0, 500000, 0);
  tempos.AddTempo(100, 500000, 0);
  EXPECT_EQ(tempos.GetTempos(1).Sec, 0.0);
  EXPECT_EQ(tempos.DeltaToSec(1000, 0), 0.0);
}

// A 2.0 s song at 120 bpm gets beats at 0, 0.5, 1.0 and 1.5, none at the end itself. Each beat
// carries Delta -1 and its own index.
TEST(SongData, BeatsFollowTheTempoMap) {
  TSongData song;
  BuildOneNoteSong(song, 2.0, "");
  ASSERT_EQ(song.Beats().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(song.Beats().GetTempos(i).Sec, 0.5 * i);
    EXPECT_EQ(song.Beats().GetTempos(i).Index, i);
    EXPECT_EQ(song.Beats().GetTempos(i).Delta, -1);
    EXPECT_EQ(song.Beats().GetTempos(i).Tempo, 500000);
  }
  song.Tempos().AddTempo(960, 250000, 480);  // 1.0 s on: quarter notes of 0.25 s
  song.BuildBeats();
  std::vector<double> secs;
  for (const auto& beat : song.Beats()) secs.push_back(beat->Sec);
  // From 1.0 s on, beats come every 0.25 s, up to but not including 2.0.
  EXPECT_EQ(secs, (std::vector<double>{0, 0.5, 1.0, 1.25, 1.5, 1.75}));
}

TEST(SongData, BeatsBeforeALateFirstTempoRunAtTheInitialTempo) {
  TSongData song;
  song.Tempos().AddTempo(960, 250000, 480);  // tick 960 lies at 1.0 s at 120 bpm
  AddNote(song, 0, 60, 0.0, 2.0, "");
  song.NotesToTrack();
  song.BuildBeats();
  std::vector<double> secs, tempos;
  std::vector<int32_t> indexes;
  for (const auto& beat : song.Beats()) {
    secs.push_back(beat->Sec);
    tempos.push_back(beat->Tempo);
    indexes.push_back(beat->Index);
  }
  EXPECT_EQ(secs, (std::vector<double>{0, 0.5, 1.0, 1.25, 1.5, 1.75}));
  // The beats before tick 960 use the default 500000.
  EXPECT_EQ(tempos, (std::vector<double>{500000, 500000, 250000, 250000, 250000, 250000}));
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

  song.Notes().Clear();  // a song that ends before the first tempo event
  AddNote(song, 0, 60, 0.0, 0.75, "");
  song.NotesToTrack();
  song.BuildBeats();
  // 0.75 s gives beats at 0 and 0.5 only.
  ASSERT_EQ(song.Beats().Count(), 2);
  EXPECT_EQ(song.Beats().GetTempos(1).Sec, 0.5);
}

// One microsecond per beat over a million seconds would be 10^12 beats, yet the count stays at or
// under 100000, and an empty song gets none.
TEST(SongData, BeatsAreBoundedWhateverTheTempoAndLength) {
  TSongData song;
  song.Tempos().AddTempo(0, 1, 480);  // one microsecond per beat
  AddNote(song, 0, 60, 0.0, 1e6, "");
  song.NotesToTrack();
  song.BuildBeats();
  EXPECT_LE(song.Beats().Count(), 100000);
  song.Notes().Clear();
  song.NotesToTrack();
  song.BuildBeats();
  EXPECT_EQ(song.Beats().Count(), 0);
}

// Clear restores division 480 and 4/4 and empties every list.
TEST(SongData, ClearResetsEverything) {
  TSongData song;
  song.Info().Division = 96;
  song.Info().TimeSigNumerator = 3;
  song.Tempos().AddTempo(0, 400000, 96);
  AddNote(song, 0, 60, 0.0, 2.0, "あ");
  song.NotesToTrack();
  song.BuildBeats();
  song.Clear();
  EXPECT_EQ(song.Notes().Count(), 0);
  EXPECT_EQ(song.Tracks().Count(), 0);
  EXPECT_EQ(song.Tempos().Count(), 0);
  EXPECT_EQ(song.Beats().Count(), 0);
  EXPECT_EQ(song.LengthSec(), 0);
  EXPECT_EQ(song.Info().Division, 480);
  EXPECT_EQ(song.Info().TimeSigNumerator, 4);
  song.Notes().AddNoteOn(0, 60, 100, 0.0);  // lookups start afresh
  EXPECT_EQ(song.Notes().Count(), 1);
}

// Info, notes, tracks and tempos are copied, but not a track's lyric items.
TEST(SongData, AssignCopiesSavedValues) {
  TSongData source;
  source.Info().Division = 96;
  source.Tempos().AddTempo(0, 400000, 96);
  AddNote(source, 2, 60, 0.0, 1.0, "あ");
  source.NotesToTrack();
  TSongData copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Info().Division, 96);
  ASSERT_EQ(copy.Notes().Count(), 1);
  EXPECT_EQ(copy.Notes().GetNotes(0).Lyric, "あ");
  EXPECT_EQ(copy.Tracks().Count(), 1);
  EXPECT_EQ(copy.Tracks().GetTracks(0).Lyrics.Count(), 0);  // rebuilt only by loading
  EXPECT_EQ(copy.Tempos().GetTempos(0).Tempo, 400000);
}

// .smf and names without a real extension give None; case is ignored and only the last extension
// counts. Loading such a file fails after clearing the tempo map.
TEST(SongData, MusicFormatFromExtension) {
  const std::pair<const char*, TMusicFormat> cases[] = {
      {"a.mid", TMusicFormat::SMF},  {"a.MIDI", TMusicFormat::SMF}, {"a.ust", TMusicFormat::UST},
      {"a.UsT", TMusicFormat::UST},  {"a.vsq", TMusicFormat::VSQX}, {"a.vsqx", TMusicFormat::VSQX},
      {"a.smf", TMusicFormat::None}, {"mid", TMusicFormat::None},   {"a.mid.txt", TMusicFormat::None},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(TSongData::GetMusicFormatFromExt(name), format) << name;
  TSongData song;
  song.Tempos().AddTempo(0, 500000, 480);
  EXPECT_FALSE(song.LoadFromMusicFile("song.smf"));
  EXPECT_EQ(song.Tempos().Count(), 0);
}

// Only the last extension is replaced, so song.mid and song.ust share one cache file.
TEST(SongCache, FileLiesBesideTheSongAndIsShared) {
  EXPECT_EQ(SongCacheFileOf("/m/song.ust"), std::filesystem::path("/m/song.ini"));
  EXPECT_EQ(SongCacheFileOf("/m/song.mid"), SongCacheFileOf("/m/song.ust"));
  EXPECT_EQ(SongCacheFileOf("/m/a.b.vsqx"), std::filesystem::path("/m/a.b.ini"));
}

// Sections come in the order Info, Note, Track, Tempo, Beat, each entry under a {n} header. Note
// entries write an empty LyricAIUEO, and beats write Delta -1.
TEST(SongCache, WritesNestedSections) {
  TSongData song;
  BuildOneNoteSong(song, 0.5, "あ");
  TStrings lines;
  song.SaveToStrings(lines);
  const TStrings expected = {
      "[Info]",
      "{Root}",
      "Division=480",
      "TimeSigNumerator=4",
      "TimeSigDenominator=4",
      "[Note]",
      "{0}",
      "StartSec=0",
      "EndSec=0.5",
      "Key=60",
      "Lyric=あ",
      "Velocity=100",
      "TrackIndex=0",
      "LyricAIUEO=",
      "[Track]",
      "{0}",
      "TrackName=",
      "TrackIndex=0",
      "[Tempo]",
      "{0}",
      "Delta=0",
      "Tempo=500000",
      "Sec=0",
      "Index=0",
      "[Beat]",
      "{0}",
      "Delta=-1",
      "Tempo=500000",
      "Sec=0",
      "Index=0",
  };
  EXPECT_EQ(lines, expected);
  // Seconds are written with the fewest digits that read back as the same value.
  TSongData seventh;
  BuildOneNoteSong(seventh, 1.0 / 7, "あ");
  TStrings seventhLines;
  seventh.SaveToStrings(seventhLines);
  EXPECT_NE(std::find(seventhLines.begin(), seventhLines.end(), "EndSec=0.14285714285714285"), seventhLines.end());
}

// A round trip over 10003 notes on three tracks plus an open note. The lyrics hold spaces, =,
// commas, &, a tab, CR LF and a control byte, and ExpectSameSong compares the whole song.
TEST(SongCache, ReadsBackExactlyWhatWasWritten) {
  p2test::TempDir folder;
  TSongData song;
  song.Info().Division = 96;
  song.Info().TimeSigNumerator = 6;
  song.Info().TimeSigDenominator = 8;
  song.Tempos().AddTempo(0, 612345.678, 96);
  song.Tempos().AddTempo(1000, 333333.0, 96);
  const char* lyrics[] = {"ten ", "か ", " あ", "a=b,c&d\te", "x\r\ny", "ー", "", "\x01", "ちゃ&"};
  for (int i = 0; i < 10002; ++i) {
    const double start = i / 3.0;
    AddNote(song, i % 3, 40 + i % 50, start, start + 0.3, lyrics[static_cast<size_t>(i) % std::size(lyrics)]);
  }
  song.Notes().AddNoteOn(1, 99, 1, 1e5);  // stays open
  song.NotesToTrack();
  song.BuildBeats();
  const auto file = folder / "song.ini";
  song.SaveToFile(file);
  // The file starts with a UTF-8 byte order mark.
  EXPECT_EQ(ReadFileBytes(file).substr(0, 3), "\xEF\xBB\xBF");
  TSongData loaded;
  loaded.LoadFromFile(file);
  p2test::ExpectSameSong(song, loaded, "cache");
  EXPECT_EQ(loaded.Notes().Count(), 10003);  // no cap at 9999
}

// A missing file empties the song, and the section name [note] matches regardless of case.
TEST(SongCache, MissingFileSectionsAndNumbers) {
  p2test::TempDir folder;
  TSongData song;
  AddNote(song, 0, 60, 0.0, 1.0, "あ");
  song.LoadFromFile(folder / "none.ini");
  EXPECT_EQ(song.Notes().Count(), 0);
  // Inner sections are found by number, whatever their order; a gap ends the list.
  song.LoadFromStrings({"[note]", "{1}", "StartSec=1", "EndSec=2", "Lyric=い", "{0}", "EndSec=1", "Lyric=あ", "{3}",
                        "Lyric=x", "[Tempo]", "{0}", "Delta=0", "Tempo=abc", "Sec=0"});
  ASSERT_EQ(song.Notes().Count(), 2);
  EXPECT_EQ(song.Notes().GetNotes(0).Lyric, "あ");
  EXPECT_EQ(song.Notes().GetNotes(1).StartSec, 1.0);
  EXPECT_EQ(song.Tempos().GetTempos(0).Tempo, 0.0);  // unparsable: the default
  // Loading rebuilds the tracks, so both loaded notes get lyric items on track 0.
  EXPECT_EQ(song.Tracks().GetTracks(0).Lyrics.Count(), 2);
  // Without a [Beat] section no beats are loaded.
  EXPECT_EQ(song.Beats().Count(), 0);
}
