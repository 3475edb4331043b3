#pragma once
// The decisions of the explorer's history page and window: first entries,
// moving and deleting entries, and which folder a drop opens.

#include <functional>
#include <string>
#include <vector>

#include "explorer/ExplorerHistList.h"

namespace p2 {

// First entries when the window opens: an empty history gets the pictures
// folder as an alias list; a history without an alias list gets the alias
// folder, which `aliasFolder` gives (and may make) only then. The history is
// saved once both are made: when the save throws, the entries are in the list
// all the same.
void SeedExplorerHistory(TExplorerHistList& hists, const std::string& picturesFolder,
                         const std::function<std::string()>& aliasFolder);

// Exchanges entry `index` with its neighbour `index + delta`. The new index,
// or -1 when there is no such neighbour. Saving is the caller's, once its
// rows follow.
int MoveExplorerHist(TExplorerHistList& hists, int index, int delta);

// Deletes entry `index`, unless it is the only entry. The index to select
// afterwards (the same, or the new last one), or -1 when nothing was
// deleted. Saving is the caller's, as for a move.
int DeleteExplorerHist(TExplorerHistList& hists, int index);

// The folder a drop of `paths` opens: only the first path counts; an
// existing folder opens itself, an existing file its folder (with a
// trailing "/"). Alias files
// (".object") and anything else open nothing ("").
std::string ExplorerDropFolder(const std::vector<std::string>& paths);

}  // namespace p2
