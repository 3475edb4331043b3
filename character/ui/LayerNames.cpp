/*
 * Collects the names of layers whose layer reports hidden while their tree node is marked visible,
 * walking every tree below the roots. It strips leading mark characters and joins the names with
 * single spaces.
 */
#include "character/ui/LayerNames.h"

#include "character/PSDImage.h"
#include "foundation/StringUtils.h"

namespace p2 {

namespace {

void CollectFrom(const TPsdFileTrees& trees, std::string& names) {
  for (const auto& tree : trees) {
    // A node without a layer is skipped along with its whole subtree, because the recursion below
    // is never reached.
    if (tree->FLayer == nullptr) continue;
    if (!tree->FLayer->GetVisible() && tree->FVisible) {
      if (!names.empty()) names += ' ';
      names += StripLayerMarks(tree->FLayer->GetName());
    }
    CollectFrom(tree->FTrees, names);
  }
}

}  // namespace

std::string StripLayerMarks(std::string_view name) {
  // For example, "*!Eyes" starts at 'E' and gives "Eyes"; a name made only of marks gives an empty
  // string.
  const size_t first = name.find_first_not_of("*!#@+- ");
  return Trim(first == std::string_view::npos ? std::string_view() : name.substr(first));
}

std::string CollectSwitchedOnNames(TPSDImage& picture) {
  std::string names;
  for (const auto& root : picture.Trees()) CollectFrom(root->FTrees, names);
  return names;
}

}  // namespace p2
