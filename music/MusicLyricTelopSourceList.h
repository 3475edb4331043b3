#pragma once
// The pieces a caption line's text is made of: a character or bracketed word
// to display, with the reading printed above it when one was given.

#include <memory>
#include <string>
#include <vector>

namespace p2 {

struct TMusicLyricTelopSourceItem {
  std::string Display;
  std::string Rubi;
  int StartPos = 0;  // first code point of the piece in the line
  int Length = 0;    // code points the piece takes in the line
  bool HasRubi = false;
  bool IsBracket = false;
};

class TMusicLyricTelopSourceList {
 public:
  TMusicLyricTelopSourceItem* Add(std::string display, std::string rubi, int startPos, int length, bool hasRubi,
                                  bool isBracket);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws std::out_of_range for an index outside the list.
  TMusicLyricTelopSourceItem* GetItem(int index) const;

 private:
  std::vector<std::unique_ptr<TMusicLyricTelopSourceItem>> FItems;
};

}  // namespace p2
