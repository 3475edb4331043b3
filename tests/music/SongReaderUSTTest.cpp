/*
 * Checks the UST song reader on a sample song with rests, odd spacing and letter case, a length
 * followed by trailing text, a note without a length, and sections after the track's end. The song
 * is read through LoadFromMusicFile or straight from lines with LoadFromLines. The same song is
 * also read in several text encodings and round-tripped through the song cache file. The last
 * tests cover how numbers and tempos are parsed and bounded. Note times are checked against At140,
 * which gives the seconds of a tick at the file's 140 bpm.
 */
#include "music/SongReaderUST.h"

#include <gtest/gtest.h>

#include <climits>

#include "foundation/StringUtils.h"
#include "music/SongData.h"
#include "music/SongTestSupport.h"

using namespace p2;
using namespace p2test;

namespace {

// Section [#0002] has a key with spaces and lower case, no NoteNum (read as key 60) and a Tempo
// line that never reaches the tempo list. [#0003] has no Length and yields no note. [#NEXT] and
// everything after [#TRACKEND] are not read.
const char* const kUst =
    "[#VERSION]\r\n"
    "UST Version1.2\r\n"
    "[#SETTING]\r\n"
    "Tempo=140,00\r\n"
    "Tracks=1\r\n"
    "; a comment\r\n"
    "\r\n"
    "[#0000]\r\n"
    "Length=480\r\n"
    "Lyric=あ\r\n"
    "NoteNum=64\r\n"
    "[#0001]\r\n"
    "Length=480\r\n"
    "Lyric=R\r\n"
    "NoteNum=64\r\n"
    "[#0002]\r\n"
    "  lyric =さくら  \r\n"
    "LENGTH=960\r\n"
    "Tempo=60\r\n"
    "[#0003]\r\n"
    "Lyric=い\r\n"
    "NoteNum=70\r\n"
    "[#0004]\r\n"
    "Length=240abc\r\n"
    "Lyric=ー\r\n"
    "NoteNum=65\r\n"
    "[#NEXT]\r\n"
    "Length=480\r\n"
    "Lyric=x\r\n"
    "[#TRACKEND]\r\n"
    "[#0005]\r\n"
    "Length=480\r\n"
    "Lyric=う\r\n";

// Seconds of a tick at 140 bpm and 480 ticks per quarter note.
double At140(int tick) { return tick / 480.0 * (60000000.0 / 140) / 1e6; }

// The file in another encoding, made by iconv.
std::string Encoded(const p2test::TempDir& folder, const std::string& utf8, const char* encoding) {
  WriteFileAtomic(folder / "utf8.txt", utf8);
  // iconv's UTF-16 output starts with a byte-order mark. UTF-16BE output carries one only when the
  // input already starts with a mark, which is why that variant converts text beginning with one.
  return RunCommand(std::string("iconv -f UTF-8 -t ") + encoding + " " + Quote(folder / "utf8.txt"));
}

}  // namespace

TEST(SongReaderUST, ReadsNotesRestsAndTheLastTempo) {
  p2test::TempDir folder;
  WriteFileAtomic(folder / "song.ust", kUst);
  TSongData song;
  ASSERT_TRUE(song.LoadFromMusicFile(folder / "song.ust"));
  EXPECT_EQ(song.Info().Division, 480);
  ASSERT_EQ(song.Tempos().Count(), 2);  // the default and the file's, both at tick 0
  EXPECT_DOUBLE_EQ(song.Tempos().GetTempos(1).Tempo, 60000000.0 / 140);
  struct TExpected {
    int Key;
    int Start, End;  // ticks
    const char* Lyric;
  };
  // After the 480-tick rest, さくら starts at 960 and lasts 960 ticks. "240abc" gives ー 240 ticks,
  // from 1920 to 2160. Every note gets velocity 100.
  const TExpected expected[] = {{64, 0, 480, "あ"}, {60, 960, 1920, "さくら"}, {65, 1920, 2160, "ー"}};
  ASSERT_EQ(song.Notes().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TSongNoteItem& n = song.Notes().GetNotes(i);
    EXPECT_EQ(n.Key, expected[i].Key) << i;
    EXPECT_EQ(n.Velocity, 100) << i;
    EXPECT_EQ(n.TrackIndex, 0) << i;
    EXPECT_DOUBLE_EQ(n.StartSec, At140(expected[i].Start)) << i;
    EXPECT_DOUBLE_EQ(n.EndSec, At140(expected[i].End)) << i;
    EXPECT_EQ(n.Lyric, expected[i].Lyric) << i;
  }
  const auto& lyrics = song.Tracks().GetTracks(0).Lyrics;
  ASSERT_EQ(lyrics.Count(), 5);  // あ さ く ら ー
  // The long-vowel mark takes the vowel of the ら before it.
  EXPECT_EQ(lyrics.GetNotes(4).LyricAIUEO, "a");
  EXPECT_EQ(lyrics.GetNotes(1).PrevNote, nullptr);  // after a rest
}

TEST(SongReaderUST, EveryEncodingGivesTheSameSong) {
  P2_REQUIRE_PROGRAM("iconv");
  p2test::TempDir folder;
  TSongData reference;
  // The reference is read from the UTF-8 lines directly, with its track and beat lists built to
  // match what LoadFromMusicFile gives.
  TSongReaderUST().LoadFromLines(SplitLines(kUst), reference);
  reference.NotesToTrack();
  reference.BuildBeats();
  const std::pair<const char*, std::string> variants[] = {
      {"UTF-8", kUst},
      {"UTF-8 with signature", "\xEF\xBB\xBF" + std::string(kUst)},
      {"CP932", Encoded(folder, kUst, "CP932")},
      {"UTF-16 with signature", Encoded(folder, kUst, "UTF-16")},
      {"UTF-16BE with signature", Encoded(folder, "\xEF\xBB\xBF" + std::string(kUst), "UTF-16BE")},
  };
  ExpectEveryVariantLoadsAs(reference, folder / "song.ust", variants);
}

TEST(SongReaderUST, ReadBackFromItsCacheGivesTheSameSong) {
  // At 140 bpm the last note ends on a beat: the cache must not put its end past it.
  const std::string restThenTwoNotes =
      "[#SETTING]\r\nTempo=140\r\n[#0000]\r\nLength=480\r\nLyric=R\r\n[#0001]\r\nLength=480\r\nLyric=あ\r\n"
      "[#0002]\r\nLength=480\r\nLyric=い\r\n";
  const struct {
    const char* name;
    std::string text;
    int beats;
  } songs[] = {
      {"rest and two notes at 140 bpm", restThenTwoNotes, 3},
      {"the sample song", kUst, 5},
      {"at 97.3 bpm", ReplaceAll(kUst, "Tempo=140,00", "Tempo=97.3"), 5},
  };
  p2test::TempDir folder;
  for (const auto& song : songs) {
    WriteFileAtomic(folder / "song.ust", song.text);
    TSongData read;
    ASSERT_TRUE(read.LoadFromMusicFile(folder / "song.ust")) << song.name;
    EXPECT_EQ(read.Beats().Count(), song.beats) << song.name;
    ExpectCacheReadsBackAsTheSameSong(read, song.name);
  }
}

TEST(SongReaderUST, OnlyRestsLeaveTheDefaults) {
  TSongData song;
  // The lyrics "r" and " " are rests like "R", so no note, tempo or division comes from the file.
  TSongReaderUST().LoadFromLines({"[#0000]", "Length=480", "Lyric=r", "[#0001]", "Length=480", "Lyric= "}, song);
  EXPECT_EQ(song.Notes().Count(), 0);
  ASSERT_EQ(song.Tempos().Count(), 1);
  EXPECT_EQ(song.Tempos().GetTempos(0).Tempo, 500000);
  EXPECT_EQ(song.Info().Division, 480);
}

TEST(SongReaderUST, NumbersAndTempos) {
  const std::pair<const char*, int32_t> integers[] = {
      {"480", 480}, {"480abc", 480}, {"abc", 0}, {"", 0}, {"-5", -5}, {" 12 ", 12}, {"99999999999", INT32_MAX},
      {"+7", 7},
  };
  // Reading stops at the first non-digit and skips blanks around the number. Text without digits
  // gives 0, and a value past the int32 range is clamped to INT32_MAX.
  for (const auto& [text, value] : integers) EXPECT_EQ(TSongReaderUST::LeadingInteger(text), value) << text;
  const std::pair<const char*, double> tempos[] = {{"140,00", 140}, {" 120.5 ", 120.5}, {"96", 96}};
  for (const auto& [text, value] : tempos) {
    double bpm = 0;
    // A comma serves as the decimal point, so "140,00" is 140.
    EXPECT_TRUE(TSongReaderUST::TryParseTempo(text, bpm)) << text;
    EXPECT_EQ(bpm, value) << text;
  }
  for (const char* bad : {"", "abc", "1,2,3", "nan"}) {
    double bpm = 0;
    EXPECT_FALSE(TSongReaderUST::TryParseTempo(bad, bpm)) << bad;
  }
  TSongData song;  // zero, negative and huge tempos add nothing unbounded
  // Zero, negative and vanishingly small tempos are all refused, leaving only the default. Two
  // lengths of 2147483647 put the second note's end near 4.29e9 ticks, about 8.9 million quarter
  // notes. Even so, its end stays after its start and the beat list stays within 100000.
  TSongReaderUST().LoadFromLines({"[#SETTING]", "Tempo=0", "Tempo=-10", "Tempo=1e-320", "[#0000]", "Length=2147483647",
                                  "Lyric=あ", "[#0001]", "Length=2147483647", "Lyric=い"},
                                 song);
  EXPECT_EQ(song.Tempos().Count(), 1);
  ASSERT_EQ(song.Notes().Count(), 2);
  EXPECT_GT(song.Notes().GetNotes(1).EndSec, song.Notes().GetNotes(1).StartSec);
  song.NotesToTrack();
  song.BuildBeats();
  EXPECT_LE(song.Beats().Count(), 100000);
}

TEST(SongReaderUST, MissingFileIsAnError) {
  TSongData song;
  EXPECT_THROW(song.LoadFromMusicFile("/nonexistent/song.ust"), std::runtime_error);
}
