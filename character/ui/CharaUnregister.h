#pragma once
// Which characters an unregistering removes and whose files go with them.
// Qt-free.

#include <vector>

namespace p2 {

class TCharaList;

struct TCharaUnregisterPlan {
  // Rows to remove, last first; empty when nothing may be removed.
  std::vector<int> Rows;
  // Per entry of Rows: its per-character files are deleted too.
  std::vector<bool> DeleteFiles;
  // The row to select afterwards.
  int NextRow = -1;
};

// At least one character stays registered: nothing when no row or every row
// is selected. A character's files are kept while a character that stays
// has the same PSD base name, since the files are named after it.
TCharaUnregisterPlan PlanCharaUnregister(const TCharaList& charas, std::vector<int> selectedRows);

}  // namespace p2
