#pragma once
// Speaker colour table: background colours of speakers' tags, found by a
// row name that the speaker text contains.

#include <string>
#include <vector>

#include "dialogue/SerifCharaList.h"

namespace p2 {

struct TSerifAnalyzerCharaItem {
  std::string Name;
  TColor Color = 0;
};

class TSerifAnalyzerCharaList {
 public:
  static constexpr int kRowCount = 108;
  TSerifAnalyzerCharaList();  // filled with the built-in table

  int Count() const { return static_cast<int>(FItems.size()); }
  const TSerifAnalyzerCharaItem& GetCharas(int index) const;
  // The first row whose name `chara` contains, both without blanks and with
  // ASCII letters lower-cased; -1 when none.
  int IndexOfChara(const std::string& chara) const;
  // The first matching row's colour, white when none matches.
  TColor GetCharaColor(const std::string& name) const;

 private:
  std::vector<TSerifAnalyzerCharaItem> FItems;
};

// "#RRGGBB" as 0x00BBGGRR; 0 when the text is malformed.
TColor ColorFromHexText(const std::string& text);

}  // namespace p2
