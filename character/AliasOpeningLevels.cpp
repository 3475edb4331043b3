/*
 * Fills the gaps between chosen opening-level parts and writes the levels as keys. FillEmptyLayers
 * alternates SpreadDown and SpreadUp for three passes, and because the downward spread runs first,
 * a level equally far from two parts takes the higher-index one.
 */
#include "character/AliasOpeningLevels.h"

#include <algorithm>

namespace p2 {
namespace {

// Three passes move a part at most three levels, so (5,0,0,0,0) becomes (5,5,5,5,0).
constexpr int kPasses = 3;
constexpr const char* kLevelKeys[] = {"閉じ", "ほぼ閉じ", "半開き", "ほぼ開き", "開き"};

// After a copy the next index is skipped, so a part moves one level per pass.
void SpreadDown(TOpeningLevels& l) {
  for (int i = 4; i >= 1; --i) {
    const auto at = static_cast<size_t>(i);
    if (l[at] != 0 && l[at - 1] == 0) {
      l[at - 1] = l[at];
      --i;
    }
  }
}

// Mirrors SpreadDown: after a copy the next index is skipped, so the copied value is not carried
// further within the same pass.
void SpreadUp(TOpeningLevels& l) {
  for (int i = 0; i <= 3; ++i) {
    const auto at = static_cast<size_t>(i);
    if (l[at] != 0 && l[at + 1] == 0) {
      l[at + 1] = l[at];
      ++i;
    }
  }
}

}  // namespace

TOpeningLevels FillEmptyLayers(TOpeningLevels levels) {
  const auto chosen = std::count_if(levels.begin(), levels.end(), [](int32_t part) { return part != 0; });
  if (chosen == 0 || chosen == static_cast<long>(levels.size())) return levels;
  for (int pass = 0; pass < kPasses; ++pass) {
    SpreadDown(levels);
    SpreadUp(levels);
  }
  return levels;
}

void AddOpeningLevels(TAliasStringList& strings, const std::array<int32_t, 6>& parts) {
  strings.AddKeyValue("無し", parts[0]);
  const TOpeningLevels filled = FillEmptyLayers({parts[1], parts[2], parts[3], parts[4], parts[5]});
  for (size_t i = 0; i < filled.size(); ++i) strings.AddKeyValue(kLevelKeys[i], filled[i]);
}

}  // namespace p2
