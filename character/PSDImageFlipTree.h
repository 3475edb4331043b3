#pragma once
// A mirror of a picture's group tree that remembers each node's visibility
// when it was built, and finds a node's mirror quickly.

#include <memory>
#include <unordered_map>
#include <vector>

#include "character/PSDImage.h"

namespace p2 {

class TPSDFlipTreeNode {
 public:
  TPsdFileTree* FSourceTree = nullptr;
  TPSDFlipTreeNode* FParent = nullptr;
  std::vector<std::unique_ptr<TPSDFlipTreeNode>> FChildren;
  bool FBaseVisible = false;

  // The node and all its parents were visible when the mirror was built.
  bool IsEffectivelyVisibleBase() const;
  // The node's source and all its parents' sources are visible now.
  bool IsEffectivelyVisible() const;
};

class TPSDFlipTree {
 public:
  void Clear();
  void BuildFromPSD(TPSDImage* image);
  // The mirror of `tree`; nullptr for a missing node or one not in the map.
  TPSDFlipTreeNode* FindNode(const TPsdFileTree* tree) const;
  const std::vector<std::unique_ptr<TPSDFlipTreeNode>>& Roots() const { return FRoots; }

 private:
  void BuildLevel(const TPsdFileTrees& trees, TPSDFlipTreeNode* parent,
                  std::vector<std::unique_ptr<TPSDFlipTreeNode>>& into);
  std::vector<std::unique_ptr<TPSDFlipTreeNode>> FRoots;
  std::unordered_map<const TPsdFileTree*, TPSDFlipTreeNode*> FNodeMap;
};

}  // namespace p2
