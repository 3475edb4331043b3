/*
 * Builds a mirror of a picture's group tree, recording each node's parent and its visibility at
 * build time, and maps every source node to its mirror so FindNode can look it up.
 */
#include "character/PSDImageFlipTree.h"

namespace p2 {

bool TPSDFlipTreeNode::IsEffectivelyVisibleBase() const {
  for (const TPSDFlipTreeNode* node = this; node; node = node->FParent)
    if (!node->FBaseVisible) return false;
  return true;
}

bool TPSDFlipTreeNode::IsEffectivelyVisible() const {
  // A missing source anywhere up the chain counts as hidden.
  for (const TPSDFlipTreeNode* node = this; node; node = node->FParent)
    if (!node->FSourceTree || !node->FSourceTree->FVisible) return false;
  return true;
}

void TPSDFlipTree::Clear() {
  FNodeMap.clear();
  FRoots.clear();
}

void TPSDFlipTree::BuildFromPSD(TPSDImage* image) {
  Clear();
  if (image) BuildLevel(image->Trees(), nullptr, FRoots);
}

void TPSDFlipTree::BuildLevel(const TPsdFileTrees& trees, TPSDFlipTreeNode* parent,
                              std::vector<std::unique_ptr<TPSDFlipTreeNode>>& into) {
  for (const auto& tree : trees) {
    auto node = std::make_unique<TPSDFlipTreeNode>();
    node->FSourceTree = tree.get();
    node->FParent = parent;
    node->FBaseVisible = tree->FVisible;
    // try_emplace keeps the first mirror if a source node appears twice. The raw pointer stays
    // valid after the move because it points at the heap node, not at the vector slot.
    FNodeMap.try_emplace(tree.get(), node.get());
    TPSDFlipTreeNode* added = node.get();
    into.push_back(std::move(node));
    BuildLevel(tree->FTrees, added, added->FChildren);
  }
}

TPSDFlipTreeNode* TPSDFlipTree::FindNode(const TPsdFileTree* tree) const {
  if (!tree) return nullptr;
  const auto found = FNodeMap.find(tree);
  return found == FNodeMap.end() ? nullptr : found->second;
}

}  // namespace p2
