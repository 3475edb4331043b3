#pragma once
// What the song readers share: their error type and the note form of the
// UST and VSQX readers (tick positions converted with the song's tempo map).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace p2 {

class TSongData;

// A music file that cannot be read; the message says what and where.
class ESongReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TNormalizedNote {
  int32_t TrackIndex = 0;
  int64_t TickOn = 0;
  int64_t TickOff = 0;
  int32_t Key = 0;
  std::string Lyric;
};

// A note of velocity 100 from TickOn to TickOff, with its lyric when not empty.
void AddNormalizedNote(const TNormalizedNote& note, TSongData& song);

}  // namespace p2
