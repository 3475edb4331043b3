/*
 * Builds the character-tool picture on top of the filter renderer. Loading resets the element list
 * and flip groups, then reads the file. When no layer name starts with "*", it adds virtual "*"
 * prefixes. It then parses elements and flip groups from the resulting tree. Parts are shown by
 * name through a depth-first search of the group tree, first among visible nodes and then among
 * all. The numbered variants map indices to names through the element list before searching.
 */
#include "character/PSDImageAviUtl2.h"

#include "foundation/StringUtils.h"

namespace p2 {
namespace {

bool StartsWithStar(const TPsdFileLayer* layer) {
  if (!layer) return false;
  const std::string name = layer->GetName();
  return !name.empty() && name[0] == '*';
}

bool AnyStar(const TPsdFileTrees& trees) {
  for (const auto& node : trees)
    if (StartsWithStar(node->FLayer) || AnyStar(node->FTrees)) return true;
  return false;
}

// Prefixes are applied one sibling list at a time. With siblings "eye", "mouth" and a group
// "hair", the two leaves become "*eye" and "*mouth" and their FAnmText is rebuilt from FAnmGroup2.
// "hair" keeps its name, and its children are judged as their own list.
void VirtualStarLevel(const TPsdFileTrees& trees) {
  int leaves = 0;
  for (const auto& node : trees)
    if (!node->IsChildren()) ++leaves;
  if (leaves >= 2) {
    for (const auto& node : trees) {
      TPsdFileLayer* layer = node->FLayer;
      if (node->IsChildren() || !layer || StartsWithStar(layer)) continue;
      const std::string name = "*" + layer->GetName();
      layer->SetName(name);
      layer->FAnmText = layer->FAnmGroup2 + name;
    }
  }
  for (const auto& node : trees) VirtualStarLevel(node->FTrees);
}

}  // namespace

TPSDImageAviUtl2::TPSDImageAviUtl2()
    : FElements(std::make_unique<TPSDElementList>()), FFlip(std::make_unique<TPSDImageFlipLayer>()) {}

TPSDImageAviUtl2::~TPSDImageAviUtl2() = default;

void TPSDImageAviUtl2::LoadFromFile(const fs::path& fileName) {
  // The flip groups point into the tree that the load replaces.
  FFlip->Clear();
  FElements->Clear();
  FElements->FStrings.clear();
  TPSDImageAviUtl2Filter::LoadFromFile(fileName);
  FRendered = false;
  // Stars must be settled before ParseFromPSD, because parsing reads the FAnmText that
  // VirtualStarLevel rewrites.
  if (!HasStarLayer()) ApplyVirtualStar();
  FElements->ParseFromPSD(this);
  FFlip->ParseFromPSD(this);
}

bool TPSDImageAviUtl2::HasStarLayer() const { return AnyStar(FTrees); }

void TPSDImageAviUtl2::ApplyVirtualStar() { VirtualStarLevel(FTrees); }

void TPSDImageAviUtl2::ApplyFlip(int flip) {
  FFlipMode = flip;
  FFlip->ApplyFlip(flip);
}

void TPSDImageAviUtl2::SetElementPart(const std::string& element, const std::string& part) {
  if (!FindElementPart(FTrees, element, part, true)) FindElementPart(FTrees, element, part, false);
}

void TPSDImageAviUtl2::SetElementPartIndex(int index) {
  std::string element, part;
  if (FElements->IndexToElementPartName(index, element, part)) SetElementPart(element, part);
}

void TPSDImageAviUtl2::SetElementIndexPartIndex(int elementIndex, int partIndex) {
  if (partIndex < 1 || elementIndex < 0 || elementIndex >= FElements->Count()) return;
  const TPSDElementItem& element = *FElements->Items(elementIndex);
  if (partIndex > element.Parts().Count()) return;
  SetElementPart(element.FName, element.Parts()[partIndex - 1]->FName);
}

bool TPSDImageAviUtl2::FindElementPart(const TPsdFileTrees& trees, const std::string& element, const std::string& part,
                                       bool visibleOnly) {
  const std::string wanted = Trim(element);
  for (const auto& node : trees) {
    // When only visible nodes are searched, an invisible node is skipped together with its whole
    // subtree.
    if (!node->FLayer || (visibleOnly && !node->FVisible)) continue;
    // A matching element whose subtree lacks the part does not end the search; deeper nodes with
    // the same name are tried next.
    if (Trim(node->FLayer->GetName()) == wanted && FindAndShowPart(node->FTrees, part)) return true;
    if (FindElementPart(node->FTrees, element, part, visibleOnly)) return true;
  }
  return false;
}

bool TPSDImageAviUtl2::FindAndShowPart(const TPsdFileTrees& trees, const std::string& part) {
  const std::string wanted = Trim(part);
  for (const auto& node : trees) {
    if (node->FLayer && Trim(node->FLayer->GetName()) == wanted) {
      // Reading the visibility string takes the flat list's flip mode.
      GetLayerVisibleString();
      node->SetVisible(true);
      GetLayerVisibleString();
      return true;
    }
    if (FindAndShowPart(node->FTrees, part)) return true;
  }
  return false;
}

}  // namespace p2
