#pragma once
// Standard MIDI Files into the song model: notes, lyric events, track names
// and the tempo map. MIDI channels are ignored; a track chunk's number is the
// track of everything it holds.

#include <filesystem>
#include <string_view>

namespace p2 {

class TSongData;

class TSongReaderSMF {
 public:
  // Throws ESongReadError naming the problem and its byte offset, or
  // std::runtime_error when the file cannot be read. On an error the song
  // keeps what was read before it.
  void LoadFromFile(const std::filesystem::path& file, TSongData& song);
  void LoadFromBytes(std::string_view bytes, TSongData& song);
};

}  // namespace p2
