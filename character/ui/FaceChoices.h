#pragma once
// The choices of an expression as its edit rows show them: per element
// (by caption, letter case ignored) the caption of one part or none. Qt-free.

#include <string>
#include <vector>

#include "character/ListViewFaceParts.h"

namespace p2 {

// The entry a row selects: entries[0] stands for no part; a stored part that
// no entry names shows as no part.
int FaceChoiceIndex(const TListViewFaceParts& faces, const std::string& element,
                    const std::vector<std::string>& entries);
// Stores the choice of the element (empty part: none), appending an entry
// for an element the expression has none for.
void StoreFaceChoice(TListViewFaceParts& faces, const std::string& element, const std::string& part);

}  // namespace p2
