#pragma once
// Helpers of the song tests: running the midicsv tools, reading errors,
// and comparing two songs field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"

namespace p2test {

using namespace p2;
namespace fs = std::filesystem;

inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

using p2test::RunCommand;

inline std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// Compiles readable CSV lines into a MIDI file with csvmidi.
inline std::string CompileMidi(const p2test::TempDir& folder, const std::string& csv) {
  const fs::path csvFile = folder / "song.csv";
  const fs::path midFile = folder / "song.mid";
  WriteFileAtomic(csvFile, csv);
  RunCommand("csvmidi " + Quote(csvFile) + " " + Quote(midFile));
  return ReadFileBytes(midFile);
}

// The reader's error message for these bytes; empty when they read.
template <class Reader>
std::string ReadErrorOf(const std::string& bytes) {
  TSongData song;
  try {
    Reader().LoadFromBytes(bytes, song);
  } catch (const ESongReadError& e) {
    return e.what();
  }
  return "";
}

#define P2_REQUIRE_PROGRAM(name) \
  if (!::p2test::HaveProgram(name)) GTEST_SKIP() << name " is not installed (scripts/install-deps installs it)"

// Saved values, the tracks with their lyric items and chains, tempos, beats;
// reals to the last bit.
inline void ExpectSameSong(const TSongData& a, const TSongData& b, const std::string& what) {
  const auto same = [](double x, double y) -> ::testing::AssertionResult {
    if (x == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << FormatFloat(x) << " != " << FormatFloat(y);
  };
  ASSERT_EQ(a.Info().Division, b.Info().Division) << what;
  EXPECT_EQ(a.Info().TimeSigNumerator, b.Info().TimeSigNumerator) << what;
  EXPECT_EQ(a.Info().TimeSigDenominator, b.Info().TimeSigDenominator) << what;
  EXPECT_TRUE(same(a.LengthSec(), b.LengthSec())) << what;
  const auto sameNote = [&](const TSongNoteItem& x, const TSongNoteItem& y, const std::string& where) {
    EXPECT_TRUE(same(x.StartSec, y.StartSec)) << where;
    EXPECT_TRUE(same(x.EndSec, y.EndSec)) << where;
    EXPECT_EQ(x.Key, y.Key) << where;
    EXPECT_EQ(x.Lyric, y.Lyric) << where;
    EXPECT_EQ(x.Velocity, y.Velocity) << where;
    EXPECT_EQ(x.TrackIndex, y.TrackIndex) << where;
    EXPECT_EQ(x.LyricAIUEO, y.LyricAIUEO) << where;
    EXPECT_EQ(x.PrevCnt, y.PrevCnt) << where;
    EXPECT_EQ(x.PrevNote == nullptr, y.PrevNote == nullptr) << where;
  };
  ASSERT_EQ(a.Notes().Count(), b.Notes().Count()) << what;
  for (int i = 0; i < a.Notes().Count(); ++i)
    sameNote(a.Notes().GetNotes(i), b.Notes().GetNotes(i), what + " note " + std::to_string(i));
  ASSERT_EQ(a.Tracks().Count(), b.Tracks().Count()) << what;
  for (int t = 0; t < a.Tracks().Count(); ++t) {
    const TSongTrackItem& x = a.Tracks().GetTracks(t);
    const TSongTrackItem& y = b.Tracks().GetTracks(t);
    EXPECT_EQ(x.TrackIndex, y.TrackIndex) << what;
    ASSERT_EQ(x.Notes.Count(), y.Notes.Count()) << what;
    ASSERT_EQ(x.Lyrics.Count(), y.Lyrics.Count()) << what;
    for (int i = 0; i < x.Lyrics.Count(); ++i)
      sameNote(x.Lyrics.GetNotes(i), y.Lyrics.GetNotes(i),
               what + " track " + std::to_string(t) + " lyric " + std::to_string(i));
  }
  for (const auto& [p, q, name] :
       {std::tuple{&a.Tempos(), &b.Tempos(), "tempo"}, std::tuple{&a.Beats(), &b.Beats(), "beat"}}) {
    ASSERT_EQ(p->Count(), q->Count()) << what << " " << name;
    for (int i = 0; i < p->Count(); ++i) {
      EXPECT_EQ(p->GetTempos(i).Delta, q->GetTempos(i).Delta) << what << " " << name << " " << i;
      EXPECT_TRUE(same(p->GetTempos(i).Tempo, q->GetTempos(i).Tempo)) << what << " " << name << " " << i;
      EXPECT_TRUE(same(p->GetTempos(i).Sec, q->GetTempos(i).Sec)) << what << " " << name << " " << i;
      EXPECT_EQ(p->GetTempos(i).Index, q->GetTempos(i).Index) << what << " " << name << " " << i;
    }
  }
}

// The song saved, read back from that cache and saved again: the same text,
// and the same song (so the same beats) as the one read from the music file.
inline void ExpectCacheReadsBackAsTheSameSong(const TSongData& song, const std::string& what) {
  TStrings saved;
  song.SaveToStrings(saved);
  TSongData loaded;
  loaded.LoadFromStrings(saved);
  TStrings savedAgain;
  loaded.SaveToStrings(savedAgain);
  const auto differs = std::mismatch(saved.begin(), saved.end(), savedAgain.begin(), savedAgain.end());
  if (differs.first != saved.end() || differs.second != savedAgain.end()) {
    ADD_FAILURE() << what << ": saved again from its cache, line " << (differs.first - saved.begin() + 1) << " is \""
                  << (differs.second != savedAgain.end() ? *differs.second : "(none)") << "\" instead of \""
                  << (differs.first != saved.end() ? *differs.first : "(none)") << "\"";
  }
  ExpectSameSong(song, loaded, what + " read from its cache");
}

// Each (name, bytes) variant, written to `file` and loaded as a music file,
// gives the reference song.
template <class Variants>
void ExpectEveryVariantLoadsAs(const TSongData& reference, const fs::path& file, const Variants& variants) {
  for (const auto& [name, bytes] : variants) {
    ASSERT_FALSE(bytes.empty()) << name;
    WriteFileAtomic(file, bytes);
    TSongData song;
    ASSERT_TRUE(song.LoadFromMusicFile(file)) << name;
    ExpectSameSong(reference, song, name);
  }
}

}  // namespace p2test
