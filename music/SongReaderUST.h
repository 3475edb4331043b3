#pragma once
// UST song files: a "#SETTING" section with the tempo, then one numbered
// section per note ("#0000", "#0001", ...) with Length, Lyric and NoteNum.
// Rests ("R" or no lyric) move the position without adding a note.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace p2 {

class TSongData;

class TSongReaderUST {
 public:
  // The text's encoding is detected (signature, UTF-8, else CP932).
  // Throws std::runtime_error when the file cannot be read.
  void LoadFromFile(const std::filesystem::path& file, TSongData& song);
  void LoadFromLines(const std::vector<std::string>& lines, TSongData& song);

  // "140,00" and "140.00" are both 140; nothing for other text.
  static bool TryParseTempo(std::string_view text, double& bpm);
  // The whole number formed by an optional sign and the leading digits
  // (0 when there are none), saturated to 32 bits.
  static int32_t LeadingInteger(std::string_view text);

 private:
  void InitDefaults(TSongData& song);
  void ApplyTempoBPM(double bpm, TSongData& song);
  void ParseHeaderLine(std::string_view line, TSongData& song);
  void BeginNoteSection();
  void ParseNoteLine(std::string_view line);
  void CommitNoteSection(TSongData& song);

  std::string FCurrentSection;
  int64_t FCurrentTick = 0;
  bool FHasNoteSection = false;
  int32_t FNoteLength = 0;
  std::string FNoteLyric;
  int32_t FNoteNum = 60;
};

}  // namespace p2
