/*
 * Plans an unregistering from selected rows: invalid and repeated rows are dropped, rows are
 * removed last first, and a removed character's files are marked for deletion only when no
 * character that stays shares its base name.
 */
#include "character/ui/CharaUnregister.h"

#include <algorithm>
#include <set>

#include "character/CharaList.h"

namespace p2 {

TCharaUnregisterPlan PlanCharaUnregister(const TCharaList& charas, std::vector<int> selectedRows) {
  TCharaUnregisterPlan plan;
  std::set<int> selected;
  for (int row : selectedRows)
    if (row >= 0 && row < charas.Count()) selected.insert(row);
  if (selected.empty() || static_cast<int>(selected.size()) == charas.Count()) return plan;
  std::set<std::string> keptNames;
  for (int row = 0; row < charas.Count(); ++row)
    if (!selected.count(row)) keptNames.insert(charas[row]->BaseName());
  // Removing from the end first keeps the row numbers still to be removed valid.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    plan.Rows.push_back(*it);
    plan.DeleteFiles.push_back(!keptNames.count(charas[*it]->BaseName()));
  }
  const int remaining = charas.Count() - static_cast<int>(selected.size());
  // With 5 characters and rows 3 and 4 selected, 3 remain and NextRow is min(3, 2) = 2; with only
  // row 1 selected it stays 1, where the next row moves up.
  plan.NextRow = std::min(*selected.begin(), remaining - 1);
  return plan;
}

}  // namespace p2
