// MIDI files whose lengths claim far more than the file holds: refused without taking what
// they claim. Its own program, because it counts every block taken from the heap.
#include <gtest/gtest.h>

#include <string>

#include "common/HeapUse.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"
#include "music/SongReaderSMF.h"

namespace p2 {
namespace {

std::string Be16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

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

}  // namespace
}  // namespace p2
