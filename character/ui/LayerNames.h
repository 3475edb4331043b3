#pragma once
// Names made from a character picture's visibility: what a set-up or an
// expression switches on compared with the file. Qt-free.

#include <string>
#include <string_view>

namespace p2 {

class TPSDImage;

// The name without its leading run of "*!#@+- " marks, trimmed.
std::string StripLayerMarks(std::string_view name);
// The names of the layers hidden in the file but shown now, depth first from
// the root's children (each node before its children), joined with blanks.
std::string CollectSwitchedOnNames(TPSDImage& picture);

}  // namespace p2
