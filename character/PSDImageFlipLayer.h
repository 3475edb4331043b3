#pragma once
// Mirrored variants: layers named base, base:flipx, base:flipy and
// base:flipxy form one flip group, of which only the variant of the chosen
// mirror mode (0 as is, 1 x, 2 y, 3 both) is shown.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "character/PSDImageFlipTree.h"

namespace p2 {

class TPSDImageFlipLayerItem {
 public:
  std::string FBaseName;
  std::array<TPsdFileTree*, 4> FTrees{};
  TPSDFlipTree* FFlipTree = nullptr;

  void SetTree(int flip, TPsdFileTree* tree);
  TPsdFileTree* GetTree(int flip) const;
  int Count() const;
  bool HasAnyVisible() const;
  // Fills empty slots: x and y from as-is, xy from x, else y, else as-is.
  void Normalize();
  // When one variant is in use, shows the variant of `flip` instead.
  void ApplyFlip(int flip);
};

class TPSDImageFlipLayer {
 public:
  void Clear();
  void ParseFromPSD(TPSDImage* image);
  void ApplyFlip(int flip);
  const std::vector<std::unique_ptr<TPSDImageFlipLayerItem>>& Items() const { return FItems; }

 private:
  std::vector<std::unique_ptr<TPSDImageFlipLayerItem>> FItems;
  TPSDFlipTree FFlipTree;
};

}  // namespace p2
