/*
 * Builds the vowel table once per instance from kRows. Each row is kept twice: as "name=vowel"
 * text in table order for Rows(), and in a map keyed by the ASCII-lowercased name for lookups.
 * IsVoice and LyricToAIUEO look up the whole lyric, so a lyric is voiced only when it equals one
 * sign or one table name as a whole.
 */
#include "music/SongAIUEO.h"

#include "foundation/StringUtils.h"

namespace p2 {

// IsLongVowel compares a lyric to these by exact equality, so order does not matter; because the
// space is one of them, a lyric of a single space counts as voiced.
const std::array<std::string_view, 4> TSongAIUEO::TBL = {"ー", "－", "-", " "};

namespace {

// One table entry: a syllable as written and the mouth vowel it takes.
struct TRow {
  std::string_view Name;
  std::string_view Vowel;
};

// Table order matters only for Rows(); lookups take the first row of a name.
// One row of the syllabary a line.
// clang-format off
constexpr TRow kRows[] = {
    {"a", "a"}, {"i", "i"}, {"u", "u"}, {"e", "e"}, {"o", "o"}, {"wo", "o"},
    {"あ", "a"}, {"い", "i"}, {"う", "u"}, {"え", "e"}, {"お", "o"},
    {"か", "a"}, {"き", "i"}, {"く", "u"}, {"け", "e"}, {"こ", "o"},
    {"さ", "a"}, {"し", "i"}, {"す", "u"}, {"せ", "e"}, {"そ", "o"},
    {"た", "a"}, {"ち", "i"}, {"つ", "u"}, {"て", "e"}, {"と", "o"},
    {"な", "a"}, {"に", "i"}, {"ぬ", "u"}, {"ね", "e"}, {"の", "o"},
    {"は", "a"}, {"ひ", "i"}, {"ふ", "u"}, {"へ", "e"}, {"ほ", "o"},
    {"ま", "a"}, {"み", "i"}, {"む", "u"}, {"め", "e"}, {"も", "o"},
    {"や", "a"}, {"ゆ", "u"}, {"よ", "o"},
    {"ら", "a"}, {"り", "i"}, {"る", "u"}, {"れ", "e"}, {"ろ", "o"},
    {"わ", "a"}, {"を", "o"}, {"ん", "n"},
    {"が", "a"}, {"ぎ", "i"}, {"ぐ", "u"}, {"げ", "e"}, {"ご", "o"},
    {"ざ", "a"}, {"じ", "i"}, {"ず", "u"}, {"ぜ", "e"}, {"ぞ", "o"},
    {"だ", "a"}, {"ぢ", "i"}, {"づ", "u"}, {"で", "e"}, {"ど", "o"},
    {"ば", "a"}, {"び", "i"}, {"ぶ", "u"}, {"べ", "e"}, {"ぼ", "o"},
    {"ぱ", "a"}, {"ぴ", "i"}, {"ぷ", "u"}, {"ぺ", "e"}, {"ぽ", "o"},
    {"ぁ", "a"}, {"ぃ", "i"}, {"ぅ", "u"}, {"ぇ", "e"}, {"ぉ", "o"},
    {"ゃ", "a"}, {"ゅ", "u"}, {"ょ", "o"}, {"っ", "n"},
    {"ア", "a"}, {"イ", "i"}, {"ウ", "u"}, {"エ", "e"}, {"オ", "o"},
    {"カ", "a"}, {"キ", "i"}, {"ク", "u"}, {"ケ", "e"}, {"コ", "o"},
    {"サ", "a"}, {"シ", "i"}, {"ス", "u"}, {"セ", "e"}, {"ソ", "o"},
    {"タ", "a"}, {"チ", "i"}, {"ツ", "u"}, {"テ", "e"}, {"ト", "o"},
    {"ナ", "a"}, {"ニ", "i"}, {"ヌ", "u"}, {"ネ", "e"}, {"ノ", "o"},
    {"ハ", "a"}, {"ヒ", "i"}, {"フ", "u"}, {"ヘ", "e"}, {"ホ", "o"},
    {"マ", "a"}, {"ミ", "i"}, {"ム", "u"}, {"メ", "e"}, {"モ", "o"},
    {"ヤ", "a"}, {"ユ", "u"}, {"ヨ", "o"},
    {"ラ", "a"}, {"リ", "i"}, {"ル", "u"}, {"レ", "e"}, {"ロ", "o"},
    {"ワ", "a"}, {"ヲ", "o"}, {"ン", "n"},
    {"ガ", "a"}, {"ギ", "i"}, {"グ", "u"}, {"ゲ", "e"}, {"ゴ", "o"},
    {"ザ", "a"}, {"ジ", "i"}, {"ズ", "u"}, {"ゼ", "e"}, {"ゾ", "o"},
    {"ダ", "a"}, {"ヂ", "i"}, {"ヅ", "u"}, {"デ", "e"}, {"ド", "o"},
    {"バ", "a"}, {"ビ", "i"}, {"ブ", "u"}, {"ベ", "e"}, {"ボ", "o"},
    {"パ", "a"}, {"ピ", "i"}, {"プ", "u"}, {"ペ", "e"}, {"ポ", "o"},
    {"ァ", "a"}, {"ィ", "i"}, {"ゥ", "u"}, {"ェ", "e"}, {"ォ", "o"},
    {"ャ", "a"}, {"ュ", "u"}, {"ョ", "o"}, {"ッ", "n"}, {"ヴ", "u"},
};
// clang-format on

}  // namespace

// Reserving the full size first lets every row be appended without the vector reallocating.
TSongAIUEO::TSongAIUEO() {
  FRows.reserve(std::size(kRows));
  for (const TRow& row : kRows) Add(row.Name, row.Vowel);
}

void TSongAIUEO::Add(std::string_view name, std::string_view vowel) {
  FRows.push_back(std::string(name) + "=" + std::string(vowel));
  // emplace never replaces an existing key, so when two rows share a lower-cased name the earlier
  // row's vowel is kept; Rows() still lists both.
  FVowelOf.emplace(LowerAscii(name), std::string(vowel));  // the first row of a name wins
}

// Only a whole-lyric match counts: "ーー" or "a-" is not a long vowel.
bool TSongAIUEO::IsLongVowel(std::string_view lyric) const {
  if (lyric.empty()) return false;
  for (std::string_view sign : TBL)
    if (lyric == sign) return true;
  return false;
}

bool TSongAIUEO::IsVoice(std::string_view lyric) const {
  // Examples: "ー" is voiced as a sign, "A" is lowered to "a" and found, "ka" has no row and is not
  // voiced.
  return IsLongVowel(lyric) || FVowelOf.count(LowerAscii(lyric)) != 0;
}

std::string TSongAIUEO::LyricToAIUEO(std::string_view lyric) const {
  // Examples: "カ" gives "a" and "ん" gives "n"; "ー" gives an empty text because the signs have no
  // row, so callers treat long vowels on their own.
  const auto it = FVowelOf.find(LowerAscii(lyric));
  return it == FVowelOf.end() ? std::string() : it->second;
}

}  // namespace p2
