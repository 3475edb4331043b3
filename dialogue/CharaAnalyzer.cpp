/*
 * A fixed table of speaker keywords with colours, turned into a TSerifAnalyzerCharaList when the
 * list is constructed. IndexOfChara normalises the speaker with NormalizeSpeakerName and returns
 * the first row whose normalised keyword occurs in it. GetCharaColor maps that row to its colour,
 * or to white when nothing matches. ColorFromHexText parses the table's colour texts.
 */
#include "dialogue/CharaAnalyzer.h"

#include <stdexcept>

#include "foundation/RTTIPersistent.h"

namespace p2 {
namespace {

// A raw table row; the constructor parses its colour text once.
struct TRow {
  const char* name;
  const char* color;
};

// Row order decides matches: the first row whose name a speaker contains wins.
const TRow kRows[] = {
    {"ナレーター", "#F5D6D6"},
    {"司会", "#D6DFF5"},
    {"先生", "#E8F5D6"},
    {"生徒", "#F5D6F1"},
    {"店員", "#D6F5F0"},
    {"お客", "#F5E7D6"},
    {"王様", "#DED6F5"},
    {"女王", "#D8F5D6"},
    {"王子", "#F5D6E0"},
    {"姫", "#D6E9F5"},
    {"騎士", "#F2F5D6"},
    {"魔法使い", "#EED6F5"},
    {"勇者", "#D6F5E5"},
    {"魔王", "#F5DDD6"},
    {"兵士", "#D6D9F5"},
    {"博士", "#E2F5D6"},
    {"助手", "#F5D6EB"},
    {"探偵", "#D6F4F5"},
    {"刑事", "#F5EDD6"},
    {"犯人", "#E4D6F5"},
    {"医者", "#D6F5DB"},
    {"看護師", "#F5D6DA"},
    {"社長", "#D6E3F5"},
    {"部長", "#ECF5D6"},
    {"課長", "#F5D6F5"},
    {"係長", "#D6F5EC"},
    {"新人", "#F5E3D6"},
    {"先輩", "#DAD6F5"},
    {"後輩", "#DBF5D6"},
    {"兄", "#F5D6E4"},
    {"姉", "#D6EDF5"},
    {"弟", "#F5F3D6"},
    {"妹", "#EAD6F5"},
    {"祖父", "#D6F5E2"},
    {"祖母", "#F5D9D6"},
    {"父", "#D6DDF5"},
    {"母", "#E6F5D6"},
    {"少年", "#F5D6EF"},
    {"少女", "#D6F5F2"},
    {"青年", "#F5E9D6"},
    {"老人", "#E0D6F5"},
    {"子供", "#D6F5D7"},
    {"赤ちゃん", "#F5D6DE"},
    {"ロボット", "#D6E7F5"},
    {"宇宙人", "#F0F5D6"},
    {"幽霊", "#F1D6F5"},
    {"妖精", "#D6F5E8"},
    {"天使", "#F5DFD6"},
    {"悪魔", "#D6D6F5"},
    {"猫", "#DFF5D6"},
    {"犬", "#F5D6E8"},
    {"鳥", "#D6F1F5"},
    {"狐", "#F5EFD6"},
    {"狸", "#E7D6F5"},
    {"熊", "#D6F5DE"},
    {"兎", "#F5D6D8"},
    {"竜", "#D6E1F5"},
    {"神様", "#EAF5D6"},
    {"巫女", "#F5D6F2"},
    {"忍者", "#D6F5EE"},
    {"侍", "#F5E5D6"},
    {"海賊", "#DCD6F5"},
    {"船長", "#D9F5D6"},
    {"運転手", "#F5D6E2"},
    {"車掌", "#D6EBF5"},
    {"駅員", "#F4F5D6"},
    {"警備員", "#EDD6F5"},
    {"記者", "#D6F5E4"},
    {"アナウンサー", "#F5DBD6"},
    {"解説", "#D6DAF5"},
    {"実況", "#E3F5D6"},
    {"審判", "#F5D6EC"},
    {"選手", "#D6F5F5"},
    {"監督", "#F5ECD6"},
    {"コーチ", "#E3D6F5"},
    {"女性1（やさしい）", "#E8F5FF"},
    {"女性2（元気）", "#FFE8D6"},
    {"女性3（おしとやか）", "#E8D6F5"},
    {"男性1（落ち着いた）", "#E0E0E0"},
    {"男性2（自然）", "#E0F0D6"},
    {"上司", "#D6F5EA"},
    {"部下", "#F5E1D6"},
    {"店長", "#D8D6F5"},
    {"友人", "#DDF5D6"},
    {"恋人", "#F5D6E6"},
    {"隣人", "#D6EFF5"},
    {"村人", "#F5F2D6"},
    {"町人", "#E9D6F5"},
    {"商人", "#D6F5E0"},
    {"旅人", "#F5D7D6"},
    {"門番", "#D6DEF5"},
    {"案内人", "#E7F5D6"},
    {"語り部", "#F5D6F0"},
    {"占い師", "#D6F5F1"},
    {"科学者", "#F5E8D6"},
    {"作家", "#DFD6F5"},
    {"画家", "#D7F5D6"},
    {"歌手", "#F5D6E0"},
    {"詩人", "#D6E8F5"},
    {"料理人", "#F1F5D6"},
    {"執事", "#EFD6F5"},
    {"メイド", "#D6F5E6"},
    {"家政婦", "#F5DDD6"},
    {"庭師", "#D6D8F5"},
    {"叫びオノマトペ", "#FFD6D6"},
    {"罵りオノマトペ", "#FFE6E6"},
    {"ナビゲーター", "#D6F3F5"},
    {"システム", "#F5EED6"},
};

// Keeps the table length equal to the class's declared row count.
static_assert(sizeof kRows / sizeof kRows[0] == TSerifAnalyzerCharaList::kRowCount);

// Value of one hex digit in either case, or -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TColor ColorFromHexText(const std::string& text) {
  // Only the exact form '#' plus six hex digits is read. Anything else, including a bad digit
  // below, gives 0, the same value "#000000" gives.
  if (text.size() != 7 || text[0] != '#') return 0;
  int channels[3];
  for (size_t i = 0; i < 3; ++i) {
    const int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return 0;
    channels[i] = hi * 16 + lo;
  }
  // The first pair lands in the low byte: "#102030" gives 0x10 + 0x20 * 256 + 0x30 * 65536 =
  // 0x302010.
  return channels[0] + channels[1] * 256 + channels[2] * 65536;
}

namespace {

bool ContainsName(const std::string& normalizedSpeaker, const std::string& name) {
  // The keyword is normalised the same way as the speaker, so both sides are compared in one form.
  return normalizedSpeaker.find(NormalizeSpeakerName(name)) != std::string::npos;
}

}  // namespace

TSerifAnalyzerCharaList::TSerifAnalyzerCharaList() {
  // Rows are kept in table order, which IndexOfChara relies on.
  for (const TRow& row : kRows) FItems.push_back({row.name, ColorFromHexText(row.color)});
}

const TSerifAnalyzerCharaItem& TSerifAnalyzerCharaList::GetCharas(int index) const {
  // CheckListIndex checks the index against Count() before the vector is read.
  CheckListIndex(index, Count());
  return FItems[static_cast<size_t>(index)];
}

// The speaker is normalised once, not once per row: it may be long.
int TSerifAnalyzerCharaList::IndexOfChara(const std::string& chara) const {
  const std::string speaker = NormalizeSpeakerName(chara);
  // Row order matters: a speaker containing 祖父 matches that row before the later row 父 is tried.
  for (int i = 0; i < Count(); ++i)
    if (ContainsName(speaker, FItems[static_cast<size_t>(i)].Name)) return i;
  return -1;
}

TColor TSerifAnalyzerCharaList::GetCharaColor(const std::string& name) const {
  const int index = IndexOfChara(name);
  // No match gives 0xFFFFFF, white, rather than an index.
  return index < 0 ? 0xFFFFFF : FItems[static_cast<size_t>(index)].Color;
}

}  // namespace p2
