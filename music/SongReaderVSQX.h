#pragma once
// VSQX (vsq4) song files: resolution, first tempo and time signature from the
// master track, and the notes of every track's parts. Each note's own "t" is
// its position; a part's position is not added.

#include <filesystem>
#include <string_view>

namespace p2 {

class TSongData;

class TSongReaderVSQX {
 public:
  // Throws ESongReadError for XML that is not well formed, for a root that
  // is not vsq4 ("Unsupported VSQX version") and for MIDI-based .vsq files;
  // std::runtime_error when the file cannot be read.
  void LoadFromFile(const std::filesystem::path& file, TSongData& song);
  void LoadFromBytes(std::string_view bytes, TSongData& song);
};

}  // namespace p2
