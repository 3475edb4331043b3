#pragma once
// Index arithmetic of the editable list boxes: where a new row goes, what a
// delete removes and selects, where up and down move. Qt-free.

#include <optional>
#include <vector>

namespace p2 {

// A new row goes before the selected one, or at the end without a selection.
int NewRowIndex(int selected, int count);

struct TDeletePlan {
  std::vector<int> Order;  // rows to delete, highest first
  int Selection = -1;      // row selected afterwards, -1 for none
};

// Nothing to delete (empty plan) without a selection or when fewer than
// minItemCount rows would be left. Afterwards the lowest deleted index is
// selected, or the last row when it is past the end.
TDeletePlan PlanDelete(std::vector<int> selected, int count, int minItemCount);

// The row the selected one swaps with when moved by delta (-1 up, +1 down);
// nullopt when it would leave the list or nothing is selected.
std::optional<int> MoveTarget(int selected, int count, int delta);

}  // namespace p2
