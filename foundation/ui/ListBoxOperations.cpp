/*
 * Index arithmetic for new, delete and move, independent of any widget.
 */
#include "foundation/ui/ListBoxOperations.h"

#include <algorithm>

namespace p2 {

// Example: selected 2 of 5 gives 2, and selected -1 gives 5, which appends.
int NewRowIndex(int selected, int count) { return selected >= 0 && selected < count ? selected : count; }

TDeletePlan PlanDelete(std::vector<int> selected, int count, int minItemCount) {
  TDeletePlan plan;
  // Example: selected {4,1,1,9} with count 5 becomes {1,4} after the filter, the sort and unique.
  std::erase_if(selected, [count](int index) { return index < 0 || index >= count; });
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  if (selected.empty()) return plan;
  const int remaining = count - static_cast<int>(selected.size());
  if (remaining < minItemCount) return plan;
  // Deleting from the highest row first keeps the lower indexes valid. For {1,4}, the order is 4
  // then 1, and 1 is selected afterwards.
  plan.Order.assign(selected.rbegin(), selected.rend());
  int first = selected.front();
  // Example: deleting {3,4} of 5 leaves 3, so 3 is clamped to 2. Deleting every row gives -1.
  if (first >= remaining) first = remaining - 1;
  plan.Selection = first;
  return plan;
}

std::optional<int> MoveTarget(int selected, int count, int delta) {
  if (selected < 0 || selected >= count) return std::nullopt;
  const int target = selected + delta;
  if (target < 0 || target >= count) return std::nullopt;
  return target;
}

}  // namespace p2
