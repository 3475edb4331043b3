#pragma once
// The group tree of a PSD, the flat list of its nodes and the layer-visibility
// string that stores every node's visibility in that list's order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/PsdOwnedList.h"

namespace p2 {

class TPsdFileLayer;
class TPsdFileTree;

// An owning list of nodes, top-most first.
class TPsdFileTrees : public TPsdOwnedList<TPsdFileTree> {
 public:
  TPsdFileTree* GetTrees(int index) const { return (*this)[index]; }
  int IndexOfLayer(const TPsdFileLayer* layer) const;
};

class TPsdFileTree {
 public:
  int32_t FLevel = 0;
  TPsdFileLayer* FLayer = nullptr;
  TPsdFileTrees FTrees;
  void* FNode = nullptr;  // the view's node showing this one
  bool FVisible = false;
  int32_t FImageIndex = 0;
  std::vector<TPsdFileTree*> FOwners;  // enclosing groups, outermost first

  int32_t Level() const { return FLevel; }
  TPsdFileLayer* Layer() const { return FLayer; }
  const TPsdFileTrees& Trees() const { return FTrees; }
  const std::vector<TPsdFileTree*>& Owners() const { return FOwners; }
  bool Visible() const { return FVisible; }
  bool IsChildren() const { return FTrees.Count() > 0; }
  // The layer's name begins with "!": always shown.
  bool IsAlways() const;
  // The layer's name does not begin with "*": not exclusive among siblings.
  bool IsMultiSelect() const;
  std::string Name() const;

  // Shows or hides the node with the "!" and "*" rules.
  void SetVisible(bool value);
};

class TPsdFileTreeExs {
 public:
  int32_t FFlipMode = 0;

  int Count() const { return static_cast<int>(FItems.size()); }
  TPsdFileTree* operator[](int index) const { return FItems[static_cast<size_t>(index)]; }
  void Clear() { FItems.clear(); }
  void Add(TPsdFileTree* node) { FItems.push_back(node); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  // Flip mode, node count and one bit per node in URL-safe Base64.
  std::string GetVisibleString() const;
  // Sets the flip mode and the nodes' visibility directly; malformed text
  // changes nothing (a bad count leaves only the flip mode set).
  void SetVisibleString(const std::string& value);

 private:
  std::vector<TPsdFileTree*> FItems;
};

}  // namespace p2
