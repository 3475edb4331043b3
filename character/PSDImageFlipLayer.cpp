/*
 * Groups a picture's layers into flip groups by the mirror ending of their animation text, and
 * switches which member of each group is shown. ParseFromPSD must run first. It rebuilds the
 * shared visibility mirror, collects the layer nodes and files each one under its base name,
 * ignoring ASCII case. It then drops groups of fewer than two, fills their empty slots and gives
 * each group the mirror that ApplyFlip queries.
 */
#include "character/PSDImageFlipLayer.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// The mirror mode named by the path's ending, and the path without it.
int SplitFlipSuffix(const std::string& path, std::string& base) {
  struct Suffix {
    std::string_view text;
    int mode;
  };
  // Endings are tried in this order. A path with none of them is mode 0 and keeps its whole text
  // as base, so "arm:flipx" gives base "arm" and mode 1.
  for (const Suffix& s : {Suffix{":flipxy", 3}, Suffix{":flipy", 2}, Suffix{":flipx", 1}})
    if (EndsWith(path, s.text)) {
      base = path.substr(0, path.size() - s.text.size());
      return s.mode;
    }
  base = path;
  return 0;
}

// Works depth first, a parent before its children. Groups without a layer are passed over, but
// their children are still searched.
void CollectLayerNodes(const TPsdFileTrees& trees, std::vector<TPsdFileTree*>& nodes) {
  for (const auto& node : trees) {
    if (node->FLayer) nodes.push_back(node.get());
    CollectLayerNodes(node->FTrees, nodes);
  }
}

}  // namespace

void TPSDImageFlipLayerItem::SetTree(int flip, TPsdFileTree* tree) {
  if (flip >= 0 && flip < 4) FTrees[static_cast<size_t>(flip)] = tree;
}

TPsdFileTree* TPSDImageFlipLayerItem::GetTree(int flip) const {
  return flip >= 0 && flip < 4 ? FTrees[static_cast<size_t>(flip)] : nullptr;
}

int TPSDImageFlipLayerItem::Count() const {
  return static_cast<int>(std::count_if(FTrees.begin(), FTrees.end(), [](TPsdFileTree* t) { return t != nullptr; }));
}

bool TPSDImageFlipLayerItem::HasAnyVisible() const {
  return std::any_of(FTrees.begin(), FTrees.end(), [](TPsdFileTree* t) { return t && t->FVisible; });
}

void TPSDImageFlipLayerItem::Normalize() {
  // Slot 1 is filled before slot 3 reads it. With only an as-is A and a y C, slot 1 becomes A and
  // slot 3 then takes A as well. Without an as-is tree, slots can stay null.
  if (!FTrees[1]) FTrees[1] = FTrees[0];
  if (!FTrees[2]) FTrees[2] = FTrees[0];
  if (!FTrees[3]) FTrees[3] = FTrees[1] ? FTrees[1] : FTrees[2] ? FTrees[2] : FTrees[0];
}

void TPSDImageFlipLayerItem::ApplyFlip(int flip) {
  if (flip < 0 || flip > 3 || !FFlipTree) return;
  const bool inUse = std::any_of(FTrees.begin(), FTrees.end(), [&](TPsdFileTree* tree) {
    const TPSDFlipTreeNode* node = FFlipTree->FindNode(tree);
    return node && node->IsEffectivelyVisible();
  });
  if (!inUse) return;
  // Every slot is hidden before the chosen one is shown because Normalize can put one tree in
  // several slots; that way the shown tree ends visible.
  for (TPsdFileTree* tree : FTrees)
    if (tree) tree->SetVisible(false);
  if (TPsdFileTree* shown = FTrees[static_cast<size_t>(flip)]) shown->SetVisible(true);
}

void TPSDImageFlipLayer::Clear() {
  FItems.clear();
  FFlipTree.Clear();
}

void TPSDImageFlipLayer::ParseFromPSD(TPSDImage* image) {
  Clear();
  if (!image) return;
  FFlipTree.BuildFromPSD(image);
  std::vector<TPsdFileTree*> nodes;
  CollectLayerNodes(image->Trees(), nodes);
  std::unordered_map<std::string, TPSDImageFlipLayerItem*> byBase;  // base names without ASCII case
  for (TPsdFileTree* node : nodes) {
    std::string base;
    const int mode = SplitFlipSuffix(node->FLayer->FAnmText, base);
    // The map slot is filled on first sight, so a later node with the same base and mode replaces
    // the earlier one in that slot.
    TPSDImageFlipLayerItem*& item = byBase[LowerAscii(base)];
    if (!item) {
      FItems.push_back(std::make_unique<TPSDImageFlipLayerItem>());
      item = FItems.back().get();
      item->FBaseName = base;
    }
    item->SetTree(mode, node);
  }
  std::erase_if(FItems, [](const auto& item) { return item->Count() < 2; });
  for (const auto& item : FItems) {
    item->Normalize();
    item->FFlipTree = &FFlipTree;
  }
}

void TPSDImageFlipLayer::ApplyFlip(int flip) {
  for (const auto& item : FItems) item->ApplyFlip(flip);
}

}  // namespace p2
