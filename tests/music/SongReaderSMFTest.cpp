/*
 * Checks the standard MIDI file reader. The inputs are small songs built byte by byte or compiled
 * from CSV text by csvmidi, files that must fail with exact messages and byte offsets, every cut
 * and randomly damaged copy of a song, and installed MIDI songs. The installed songs are compared
 * record by record with midicsv output and round-tripped through the song cache file. Reading goes
 * either through Load, which clears the song and reads raw bytes only, or through
 * TSongData::LoadFromMusicFile, whose results also carry tracks, lyric items and beats. Tests that
 * depend on the installed songs skip themselves when none are found.
 */
#include "music/SongReaderSMF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "common/SongBytes.h"
#include "music/MidiCsv.h"
#include "music/SongCacheFile.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"
#include "music/SongTestSupport.h"

using namespace p2;
using namespace p2test;

namespace {

// Builds a format 1 header chunk: 16-bit format, track count and ticks per quarter note, 14 bytes
// with the chunk name and length. A first track chunk therefore starts at offset 14, and its
// events start at offset 22.
std::string Header(uint16_t tracks, uint16_t division) {
  return Chunk("MThd", Be16(1) + Be16(tracks) + Be16(division));
}
// A delta of 0 followed by the end-of-track meta event (type 0x2F, length 0).
const std::string kEndOfTrack = Bytes({0x00, 0xFF, 0x2F, 0x00});

// Clearing first means a reused song holds only what these bytes give. Callers that need tracks or
// beats build them with NotesToTrack and BuildBeats, as ExpectReadOrError does.
void Load(const std::string& bytes, TSongData& song) {
  song.Clear();
  TSongReaderSMF().LoadFromBytes(bytes, song);
}

// Two tracks: lyrics before and after their note-ons, velocity-0 note-offs,
// a chord, a lone lyric and a tempo change that lives in the second track.
const char* const kSmallSongCsv = R"(0, 0, Header, 1, 3, 480
1, 0, Start_track
1, 0, Title_t, "Melody"
1, 0, Tempo, 500000
1, 0, Lyric_t, "sa"
1, 0, Note_on_c, 0, 60, 100
1, 480, Note_on_c, 0, 60, 0
1, 480, Note_on_c, 0, 62, 90
1, 480, Lyric_t, "ku "
1, 960, Note_off_c, 0, 62, 0
1, 960, Note_on_c, 0, 64, 80
1, 960, Note_on_c, 0, 67, 70
1, 1440, Note_off_c, 0, 64, 0
1, 1440, Note_off_c, 0, 67, 0
1, 1920, Lyric_t, "ra"
1, 2400, Note_on_c, 0, 65, 60
1, 2880, Note_on_c, 0, 65, 0
1, 2880, End_track
2, 0, Start_track
2, 1920, Tempo, 250000
2, 1920, End_track
3, 0, Start_track
3, 2400, Note_on_c, 9, 36, 127
3, 2640, Note_off_c, 9, 36, 64
3, 2640, End_track
0, 0, End_of_file
)";

}  // namespace

// At 500000 microseconds per quarter and 480 ticks per quarter, 480 ticks last 0.5 s, so the tempo
// change at tick 1920 falls at 2.0 s. After it, 250000 makes 480 ticks last 0.25 s, which puts the
// note at tick 2400 at 2.25 s and the drum's end at tick 2640 at 2.375 s. The tempo lives in track
// 2 yet times every track.
TEST(SongReaderSMF, ReadsNotesLyricsAndATempoFromAnotherTrack) {
  P2_REQUIRE_PROGRAM("csvmidi");
  p2test::TempDir folder;
  TSongData song;
  Load(CompileMidi(folder, kSmallSongCsv), song);
  EXPECT_EQ(song.Info().Division, 480);
  ASSERT_EQ(song.Tempos().Count(), 2);
  EXPECT_EQ(song.Tempos().GetTempos(1).Delta, 1920);
  EXPECT_EQ(song.Tempos().GetTempos(1).Sec, 2.0);
  struct TExpected {
    int Track;
    int Key;
    int Velocity;
    double Start, End;
    const char* Lyric;
  };
  // The chord at tick 960 comes out as one note with the later note-on's key 67 and velocity 70.
  // The lone lyric "ra" at 1920 becomes a note with key 0, velocity 0 and end -1. "sa" comes
  // before its note-on and "ku " after it, and both attach to the note at their tick.
  const TExpected expected[] = {
      {0, 60, 100, 0.0, 0.5, "sa"}, {0, 62, 90, 0.5, 1.0, "ku "}, {0, 67, 70, 1.0, 1.5, ""},
      {0, 0, 0, 2.0, -1, "ra"},     {0, 65, 60, 2.25, 2.5, ""},   {2, 36, 127, 2.25, 2.375, ""},
  };
  ASSERT_EQ(song.Notes().Count(), int(std::size(expected)));
  for (int i = 0; i < song.Notes().Count(); ++i) {
    const TSongNoteItem& n = song.Notes().GetNotes(i);
    EXPECT_EQ(n.TrackIndex, expected[i].Track) << i;
    EXPECT_EQ(n.Key, expected[i].Key) << i;
    EXPECT_EQ(n.Velocity, expected[i].Velocity) << i;
    EXPECT_DOUBLE_EQ(n.StartSec, expected[i].Start) << i;
    EXPECT_DOUBLE_EQ(n.EndSec, expected[i].End) << i;
    EXPECT_EQ(n.Lyric, expected[i].Lyric) << i;
  }
}

TEST(SongReaderSMF, LoadFromMusicFileBuildsTracksLyricsAndBeats) {
  P2_REQUIRE_PROGRAM("csvmidi");
  p2test::TempDir folder;
  WriteFileAtomic(folder / "song.MID", CompileMidi(folder, kSmallSongCsv));
  TSongData song;
  ASSERT_TRUE(song.LoadFromMusicFile(folder / "song.MID"));
  // Only tracks holding notes are listed, so the tempo-only file track 1 is absent and the second
  // entry is file track 2.
  ASSERT_EQ(song.Tracks().Count(), 2);
  EXPECT_EQ(song.Tracks().GetTracks(1).TrackIndex, 2);
  const auto& lyrics = song.Tracks().GetTracks(0).Lyrics;
  ASSERT_EQ(lyrics.Count(), 4);  // a, u, the blank after it, a
  // Each sung character is its own lyric item, and the blank after "ku" keeps "u" as its vowel.
  EXPECT_EQ(lyrics.GetNotes(2).Lyric, " ");
  EXPECT_EQ(lyrics.GetNotes(2).LyricAIUEO, "u");
  // The song ends where its last note ends: tick 2880, which is 2.5 s.
  EXPECT_EQ(song.LengthSec(), 2.5);
  EXPECT_EQ(song.Beats().Count(), 6);  // 0, 0.5, 1.0, 1.5 then 2.0, 2.25
}

// The running-status bytes 60, 0 that follow the text meta event come after a delta of 0x83 0x60 =
// 3 × 128 + 96 = 480 ticks. That places the note-off at tick 480, 0.5 s. The last delta, 0x81
// 0x70, is 128 + 112 = 240 ticks, so the running-status note-on with velocity 0 ends the second
// note at tick 720, 0.75 s.
TEST(SongReaderSMF, RunningStatusAndSkippedEvents) {
  const std::string track =
      Bytes({0x00, 0x90, 60,   100,                                  // note on
             0x00, 0xC0, 5,                                          // program change: one data byte
             0x00, 0xB0, 7,    100,                                  // controller: two
             0x00, 0xF0, 0x03, 1,    2,    3,                        // system exclusive
             0x00, 0xFF, 0x01, 0x02, 'h',  'i',  0x83, 0x60, 60, 0,  // running status is the controller's: ignored
             0x00, 0x80, 60,   0x40,                                 // note off
             0x00, 0x90, 62,   90,   0x81, 0x70, 62,   0})           // running status note-on with velocity 0
      + kEndOfTrack;
  TSongData song;
  Load(Header(1, 480) + Chunk("MTrk", track), song);
  ASSERT_EQ(song.Notes().Count(), 2);
  EXPECT_EQ(song.Notes().GetNotes(0).EndSec, 0.5);
  EXPECT_EQ(song.Notes().GetNotes(1).StartSec, 0.5);
  EXPECT_EQ(song.Notes().GetNotes(1).EndSec, 0.75);
}

TEST(SongReaderSMF, StructureIsCheckedAndResynchronised) {
  const std::string note = Bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});
  struct TCase {
    const char* Name;
    std::string Bytes;
    int Notes;
    double Tempo;
  };
  // In the long tempo case, the first three data bytes 0x07A120 give 500000, and the fourth byte,
  // 0x90, is skipped as meta data rather than read as a note-on. After an end-of-track event the
  // rest of that chunk is ignored, so only the second track's note counts.
  const TCase cases[] = {
      {"longer header is skipped",
       Chunk("MThd", Be16(0) + Be16(1) + Be16(480) + "xyzw") + Chunk("MTrk", note + kEndOfTrack), 1, 0},
      {"unknown chunk is skipped", Header(1, 480) + Chunk("XFIH", "abc") + Chunk("MTrk", note + kEndOfTrack), 1, 0},
      {"bytes after end of track", Header(2, 480) + Chunk("MTrk", kEndOfTrack + note) + Chunk("MTrk", note), 1, 0},
      {"tempo with a long length",
       Header(1, 480) + Chunk("MTrk", Bytes({0, 0xFF, 0x51, 4, 0x07, 0xA1, 0x20, 0x90}) + note), 1, 500000},
      {"tempo too short is ignored", Header(1, 480) + Chunk("MTrk", Bytes({0, 0xFF, 0x51, 2, 0x07, 0xA1}) + note), 1,
       -1},
      {"tempo zero is ignored", Header(1, 480) + Chunk("MTrk", Bytes({0, 0xFF, 0x51, 3, 0, 0, 0}) + note), 1, -1},
      {"no tracks", Header(0, 480), 0, -1},
  };
  for (const auto& c : cases) {
    TSongData song;
    ASSERT_NO_THROW(Load(c.Bytes, song)) << c.Name;
    EXPECT_EQ(song.Notes().Count(), c.Notes) << c.Name;
    // A tempo of 0 in a case leaves the tempo list unchecked, a positive value demands exactly one
    // tempo of that value, and a negative value demands none.
    if (c.Tempo > 0) {
      ASSERT_EQ(song.Tempos().Count(), 1) << c.Name;
      EXPECT_EQ(song.Tempos().GetTempos(0).Tempo, c.Tempo) << c.Name;
    } else if (c.Tempo < 0) {
      EXPECT_EQ(song.Tempos().Count(), 0) << c.Name;
    }
  }
}

TEST(SongReaderSMF, ErrorsNameTheProblemAndWhere) {
  const std::string track = Chunk("MTrk", kEndOfTrack);
  // The offsets follow the layout: the division at 12, the first track's length field at 18 and
  // its events at 22. A file with one empty track ends at 14 + 8 + 4 = 26. The lyric meta event's
  // data starts at 26, with 16 bytes claimed and 1 present, and the note-on's velocity would sit
  // at 25.
  const std::pair<std::string, std::string> cases[] = {
      {"RIFF" + Be32(6), "Invalid SMF header"},
      {"MTh", "Invalid SMF header"},
      {"", "Invalid SMF header"},
      {Header(1, 0) + track, "Division 0 at byte offset 12 is not valid"},
      {Header(1, 0xE728) + track, "SMPTE time division is not supported (division bytes at byte offset 12)"},
      {Chunk("MThd", Be16(1) + Be16(1)) + track, "SMF header length 4 at byte offset 4 is shorter than 6 bytes"},
      {Header(1, 480) + Chunk("MT\x01k", ""), "Invalid Track chunk"},
      {Header(2, 480) + track, "The file ends at byte offset 26 after 1 of 2 track chunks"},
      {Header(1, 480) + "MTrk" + Be32(100) + "ab",
       "Chunk length 100 at byte offset 18 exceeds the 2 bytes left in the file"},
      {Header(1, 480) + Chunk("MTrk", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F})),
       "Variable-length delta time longer than 4 bytes at byte offset 22"},
      {Header(1, 480) + Chunk("MTrk", Bytes({0, 0xFF, 0x05, 0x10, 'a'})),
       "Unexpected end of the track chunk at byte offset 26 while reading meta event data (16 bytes needed, 1 left)"},
      {Header(1, 480) + Chunk("MTrk", Bytes({0, 0x90, 60})),
       "Unexpected end of the track chunk at byte offset 25 while reading a note-on velocity (1 bytes needed, 0 left)"},
  };
  for (const auto& [bytes, message] : cases) EXPECT_EQ(ReadErrorOf<TSongReaderSMF>(bytes), message);
}

// A missing file throws std::runtime_error after the previous song is cleared. A read error in the
// second track chunk leaves the first track's note in place.
TEST(SongReaderSMF, AnErrorKeepsWhatWasReadBeforeIt) {
  const std::string good = Chunk("MTrk", Bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}) + kEndOfTrack);
  TSongData song;
  song.Notes().AddNoteOn(5, 1, 1, 9.0);
  EXPECT_THROW(song.LoadFromMusicFile("/nonexistent/folder/song.mid"), std::runtime_error);
  EXPECT_EQ(song.Notes().Count(), 0);  // the previous song is gone
  EXPECT_THROW(Load(Header(2, 480) + good + "MTrk", song), ESongReadError);
  EXPECT_EQ(song.Notes().Count(), 1);
  // No track list is built from the partly read song.
  EXPECT_EQ(song.Tracks().Count(), 0);
}

namespace {

// Reading must end in a song or the reader's error, and the derived lists
// must build, whatever the bytes.
void ExpectReadOrError(const std::string& bytes, const std::string& what) {
  // Only ESongReadError counts as an expected failure; any other exception fails the test. The
  // derived lists are then built from whatever was read, so a partial song must still support
  // them.
  TSongData song;
  try {
    TSongReaderSMF().LoadFromBytes(bytes, song);
  } catch (const ESongReadError&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": unexpected error " << e.what();
  }
  song.NotesToTrack();
  song.BuildBeats();
}

// An empty string tells the caller the installed song is absent, so that test skips.
std::string SmallestRealSong() {
  const fs::path file = "/usr/share/games/openttd/baseset/openmsx/train_filled_with_cash.mid";
  return fs::exists(file) ? ReadFileBytes(file) : std::string();
}

}  // namespace

TEST(SongReaderSMF, TruncatedAtEveryByteAndDamaged) {
  P2_REQUIRE_PROGRAM("csvmidi");
  p2test::TempDir folder;
  const std::string bytes = CompileMidi(folder, kSmallSongCsv);
  ASSERT_GT(bytes.size(), 100u);
  // Every prefix, from the empty file up to one byte short of the whole, must end in a song or a
  // read error.
  for (size_t n = 0; n < bytes.size(); ++n) ExpectReadOrError(bytes.substr(0, n), "cut at " + std::to_string(n));
  // The fixed seed makes the damaged rounds repeat exactly on every run. Each round overwrites one
  // to four random bytes.
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::string damaged = bytes;
    for (int k = 1 + int(random() % 4); k > 0; --k) damaged[random() % damaged.size()] = char(random());
    ExpectReadOrError(damaged, "round " + std::to_string(round));
  }
}

TEST(SongReaderSMF, RandomlyDamagedBytes) {
  std::string original = SmallestRealSong();
  if (original.empty()) GTEST_SKIP() << "openttd-openmsx is not installed (scripts/install-deps installs it)";
  std::mt19937 random(20261213);
  for (int round = 0; round < 80; ++round) {
    std::string bytes = original;
    const int flips = 1 + int(random() % 16);
    for (int k = 0; k < flips; ++k) bytes[random() % bytes.size()] = char(random());
    ExpectReadOrError(bytes, "round " + std::to_string(round));
  }
  // A damaged header can claim up to 65535 tracks and any division.
  for (int round = 0; round < 20; ++round) {
    std::string bytes = original;
    // Bytes 8 to 13 are the header's format, track count and division, which follow "MThd" and the
    // 4-byte length.
    for (size_t k = 8; k < 14; ++k) bytes[k] = char(random());
    ExpectReadOrError(bytes, "header round " + std::to_string(round));
  }
}

// ---- real songs, checked against midicsv

namespace {

// A missing folder sets the error code and yields no entries instead of throwing. Sorting keeps
// the order, and so the test names, stable between runs.
std::vector<std::string> RealSongs() {
  std::vector<std::string> files;
  for (const char* folder : {"/usr/share/games/openttd/baseset/openmsx", "/usr/share/planetblupi/music"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.path().extension() == ".mid") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class RealSong : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(RealSong, AgreesWithMidicsvAndSurvivesTheCache) {
  P2_REQUIRE_PROGRAM("midicsv");
  const std::string file = GetParam();
  const auto records = ParseMidiCsv(RunCommand("midicsv " + Quote(file)));
  ASSERT_FALSE(records.empty()) << file;

  TSongData song;
  ASSERT_TRUE(song.LoadFromMusicFile(file));

  // midicsv numbers tracks from 1 and the song from 0, hence Track - 1. A note-on with positive
  // velocity and a lyric each count as a note start at their track and tick, and the set merges
  // starts that share a tick.
  std::set<std::pair<int, int64_t>> noteStarts;
  std::map<std::pair<int, int64_t>, std::string> lyrics;  // the last lyric of a track and tick
  std::vector<std::pair<int64_t, double>> tempos;
  for (const auto& r : records) {
    if (r.Type == "Header") {
      // For a Header record the third field is the division; for Note_on_c the third field is the
      // velocity.
      EXPECT_EQ(song.Info().Division, std::stoi(r.Fields.at(2)));
    }
    if (r.Type == "Note_on_c" && std::stoi(r.Fields.at(2)) > 0) noteStarts.insert({r.Track - 1, r.Tick});
    if (r.Type == "Lyric_t") {
      noteStarts.insert({r.Track - 1, r.Tick});
      lyrics[{r.Track - 1, r.Tick}] = Cp932ToUtf8(r.Fields.at(0));
    }
    // Tempos of 0 are left out because the reader does not keep them.
    if (r.Type == "Tempo" && std::stod(r.Fields.at(0)) > 0) tempos.push_back({r.Tick, std::stod(r.Fields.at(0))});
  }
  EXPECT_EQ(song.Notes().Count(), int(noteStarts.size()));

  // Tempos from every track go into one list ordered by tick, and the stable sort keeps file order
  // among tempos at the same tick.
  std::stable_sort(tempos.begin(), tempos.end(), [](auto& a, auto& b) { return a.first < b.first; });
  ASSERT_EQ(song.Tempos().Count(), int(tempos.size()));
  double sec = 0;
  for (size_t i = 0; i < tempos.size(); ++i) {
    const TSongTempoItem& t = song.Tempos().GetTempos(int(i));
    // Before the first tempo the default 0.5 s per quarter applies, so a first tempo at tick 960
    // with division 480 falls at 1.0 s. Each later tempo adds the ticks since the previous one,
    // divided by the division, times the previous tempo in microseconds over 1e6.
    sec = i == 0
              ? static_cast<double>(tempos[0].first) * 0.5 / song.Info().Division
              : sec + double(tempos[i].first - tempos[i - 1].first) / song.Info().Division * tempos[i - 1].second / 1e6;
    EXPECT_EQ(t.Delta, tempos[i].first);
    EXPECT_EQ(t.Tempo, tempos[i].second);
    EXPECT_NEAR(t.Sec, sec, 1e-9);
  }

  for (const auto& [where, text] : lyrics) {
    // The lyric's tick becomes seconds through the song's own tempo map, and it must find the note
    // starting then in that track.
    const int index = song.Notes().IndexOfStartSec(where.first, song.DeltaToSec(where.second));
    ASSERT_GE(index, 0) << "lyric at " << where.second;
    EXPECT_EQ(song.Notes().GetNotes(index).Lyric, text);
  }

  p2test::TempDir folder;
  // The cache path comes from the song's file name inside the temporary folder. Saving there and
  // loading back must give the same song.
  const fs::path cache = SongCacheFileOf(folder / fs::path(file).filename());
  song.SaveToFile(cache);
  TSongData loaded;
  loaded.LoadFromFile(cache);
  ExpectSameSong(song, loaded, file);
}

TEST_P(RealSong, ReadBackFromItsCacheGivesTheSameSong) {
  TSongData song;
  ASSERT_TRUE(song.LoadFromMusicFile(GetParam()));
  ExpectCacheReadsBackAsTheSameSong(song, GetParam());
}

// Test names come from the file stem, with each character that is not a letter or digit replaced
// by '_', since parameter names allow only those.
INSTANTIATE_TEST_SUITE_P(Songs, RealSong, ::testing::ValuesIn(RealSongs()), [](const auto& instance) {
  std::string name = fs::path(instance.param).stem().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});
// With neither folder present there are no parameters, and this stops the empty suite from being
// reported as an error.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealSong);
