#pragma once
// Vowel table of lyric syllables: which characters of a lyric are sung and
// the mouth vowel each one takes ("a", "i", "u", "e", "o", and "n" for a
// closed mouth).

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace p2 {

class TSongAIUEO {
 public:
  // The four long-vowel signs: "ー", "－", "-" and the space.
  static const std::array<std::string_view, 4> TBL;

  TSongAIUEO();

  bool IsLongVowel(std::string_view lyric) const;
  // A long-vowel sign or a character of the table.
  bool IsVoice(std::string_view lyric) const;
  // The vowel of the first row named `lyric` (ASCII case ignored); empty when
  // there is none. Long-vowel signs have no row.
  std::string LyricToAIUEO(std::string_view lyric) const;

  // The rows, each "name=value", in table order.
  const std::vector<std::string>& Rows() const { return FRows; }

 private:
  void Add(std::string_view name, std::string_view vowel);

  std::vector<std::string> FRows;
  std::unordered_map<std::string, std::string> FVowelOf;  // lower-cased name -> vowel
};

}  // namespace p2
