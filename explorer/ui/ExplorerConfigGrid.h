#pragma once
// The rows of the property grid in which the list page edits the selected
// entry's object settings, one set per list kind.

#include "explorer/ExplorerFileList.h"
#include "foundation/ui/ListViewRTTI.h"

namespace p2 {

// Clears the grid, declares the kind's rows (captions, hints, colours,
// editors) and loads the entry. Normal entries (kind 0) get no rows.
void PrepareExplorerConfig(TListViewRTTI& grid, int style, TExplorerFileItem* entry);

}  // namespace p2
