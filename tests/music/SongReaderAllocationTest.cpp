// MIDI files whose lengths claim far more than the file holds: refused without taking what
// they claim; songs with one very long lyric: read in memory that follows the file's size.
// Its own program, because it counts every block taken from the heap.
#include <gtest/gtest.h>

#include <string>

#include "common/HeapUse.h"
#include "common/SongBytes.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"
#include "music/SongReaderSMF.h"

namespace p2 {
namespace {

using p2test::Be16;
using p2test::Be32;
using p2test::UstWithLyric;
using p2test::VarLen;
using p2test::VsqxWithLyric;

// One track of `events`, whose chunk claims `trackLength` bytes (0: their own count).
std::string Smf(uint32_t headerLength, uint32_t trackLength, const std::string& events) {
  const uint32_t length = trackLength ? trackLength : static_cast<uint32_t>(events.size());
  return "MThd" + Be32(headerLength) + Be16(1) + Be16(1) + Be16(480) + "MTrk" + Be32(length) + events;
}

// Events of a track: a note, then `event`, then the end of the track.
std::string Events(const std::string& event) {
  return std::string("\x00\x90\x3c\x64\x60\x80\x3c\x00", 8) + event + std::string("\x00\xff\x2f\x00", 4);
}

TEST(HostileSongs, MidiLengthsBeyondTheFileAreRefusedBeforeAllocating) {
  const std::pair<std::string, std::string> files[] = {
      {"header.mid", Smf(0x7FFFFFFF, 0, Events(""))},
      {"track.mid", Smf(6, 0x7FFFFFF0, Events(""))},
      {"lyric.mid", Smf(6, 0, Events(std::string("\x00\xff\x05\xff\xff\xff\x7f", 7) + "la"))},
      {"text.mid", Smf(6, 0, Events(std::string("\x00\xff\x01\xff\xff\xff\x7f", 7) + "la"))},
      {"system exclusive.mid", Smf(6, 0, Events(std::string("\x00\xf0\xff\xff\xff\x7f", 6) + "la"))},
  };
  p2test::TempDir dir;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteFileAtomic(dir / name, bytes);
    TSongData song;
    const p2test::THeapUse use =
        p2test::MeasureHeapUse([&] { EXPECT_THROW(TSongReaderSMF().LoadFromFile(dir / name, song), ESongReadError); });
    EXPECT_LT(use.PeakBytes, size_t{1} << 20);
  }
}

std::string MidiWithLyric(const std::string& lyric) {
  const std::string lyricEvent = std::string("\x00\xff\x05", 3) + VarLen(uint32_t(lyric.size())) + lyric;
  return Smf(6, 0, lyricEvent + Events(""));
}

// A song cache file whose one note has the lyric, and a vowel text as long.
std::string CacheWithLyric(const std::string& lyric) {
  return "[Info]\r\n{Root}\r\nDivision=480\r\n[Note]\r\n{0}\r\nStartSec=0\r\nEndSec=1\r\nKey=60\r\nLyric=" + lyric +
         "\r\nVelocity=100\r\nTrackIndex=0\r\nLyricAIUEO=" + lyric +
         "\r\n[Tempo]\r\n{0}\r\nDelta=0\r\nTempo=500000\r\nSec=0\r\nIndex=0\r\n";
}

// Every sung character is a lyric item of its own (a note object, about 150 bytes), so a
// lyric of one-byte characters costs that much per byte of the file; a copy of the lyric
// kept in each item would cost the lyric's length per character.
constexpr size_t kPeakPerFileByte = 256;

TEST(HostileSongs, OneLongLyricTakesMemoryInProportionToTheFile) {
  struct TCase {
    const char* Name;
    std::string (*Make)(const std::string&);
    size_t LyricBytes;
  };
  const TCase cases[] = {
      {"lyric.ust", UstWithLyric, 64 << 10},   {"lyric.ust", UstWithLyric, 1 << 20},
      {"lyric.vsqx", VsqxWithLyric, 64 << 10}, {"lyric.vsqx", VsqxWithLyric, 1 << 20},
      {"lyric.mid", MidiWithLyric, 64 << 10},  {"lyric.mid", MidiWithLyric, 1 << 20},
      {"lyric.ini", CacheWithLyric, 64 << 10}, {"lyric.ini", CacheWithLyric, 1 << 20},
  };
  p2test::TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", " + std::to_string(c.LyricBytes) + " bytes of lyric");
    const std::string bytes = c.Make(std::string(c.LyricBytes, 'a'));
    const std::filesystem::path file = dir / c.Name;
    WriteFileAtomic(file, bytes);
    TSongData song;
    // The song cache file is what the music tool's pages and the script module read.
    const bool cache = file.extension() == ".ini";
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] {
      if (cache)
        song.LoadFromFile(file);
      else
        song.LoadFromMusicFile(file);
    });
    EXPECT_LT(use.PeakBytes, kPeakPerFileByte * bytes.size());
    ASSERT_EQ(song.Tracks().Count(), 1);
    EXPECT_EQ(size_t(song.Tracks().GetTracks(0).Lyrics.Count()), c.LyricBytes);
  }
}

}  // namespace
}  // namespace p2
