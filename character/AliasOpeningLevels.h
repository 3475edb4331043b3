#pragma once
// The five opening levels (closed ... open) that the eye-blink and talk-mouth
// filters write, with the gaps between chosen parts filled.

#include <array>
#include <cstdint>

#include "editor/AliasManagerStringList.h"

namespace p2 {

using TOpeningLevels = std::array<int32_t, 5>;

// Spreads the chosen parts into empty neighbouring levels, at most one level
// per pass, three downward and upward passes over: (5,0,0,0,9) -> (5,5,9,9,9).
// Unchanged when all five are chosen or none is.
TOpeningLevels FillEmptyLayers(TOpeningLevels levels);

// 無し = parts[0], then 閉じ ... 開き = parts[1..5] after FillEmptyLayers.
void AddOpeningLevels(TAliasStringList& strings, const std::array<int32_t, 6>& parts);

}  // namespace p2
