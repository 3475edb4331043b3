/*
 * Derives elements and their parts from the layer paths of a PSD tree and stores them in a nested
 * section file. ParseFromPSD flattens the tree into (path, layer) pairs kept in FStrings. Each
 * part records its position there as FElementPartIndex, which IndexToElementPartName later maps
 * back to names. Saving writes one outer section per element, each holding a braced inner file,
 * and loading rebuilds the list from the same layout.
 */
#include "character/PSDImageElementList.h"

#include <algorithm>

#include "character/PSDImage.h"
#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// Each sibling list is walked from its last node to its first, with a node before its children,
// and FStrings keeps the paths in that order.
void CollectPairs(const TPsdFileTrees& trees, std::vector<std::pair<std::string, TPsdFileLayer*>>& pairs) {
  for (int i = trees.Count() - 1; i >= 0; --i) {
    const TPsdFileTree& node = *trees[i];
    if (node.FLayer) pairs.emplace_back(node.FLayer->FAnmText, node.FLayer);
    CollectPairs(node.FTrees, pairs);
  }
}

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

}  // namespace

void TPSDElementPart::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TPSDElementPart::FName);
  b.StringProperty("Caption", &TPSDElementPart::GetCaption, &TPSDElementPart::SetCaption);
  b.String("LayerName", &TPSDElementPart::FLayerName);
  b.Integer("LayerIndex", &TPSDElementPart::FLayerIndex);
  b.Integer("ElementPartIndex", &TPSDElementPart::FElementPartIndex);
}

int TPSDElementParts::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->FName, name)) return i;
  return -1;
}

void TPSDElementItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TPSDElementItem::FName);
  b.StringProperty("Caption", &TPSDElementItem::GetCaption, &TPSDElementItem::SetCaption);
  b.StringProperty("PartsStr", &TPSDElementItem::GetPartsStr, &TPSDElementItem::SetPartsStr);
}

bool TPSDElementItem::IsElementPartEnable() const {
  // An element with no parts counts as enabled, since all_of holds on an empty range.
  return std::all_of(FParts.begin(), FParts.end(), [](const auto& part) { return part->FElementPartIndex != 0; });
}

bool TPSDElementList::ParseFromPSD(TPSDImage* image) {
  if (!image) return false;
  FStrings.clear();
  CollectPairs(image->Trees(), FStrings);
  bool found = false;
  // Pairs are scanned from the end of FStrings back to the start. Each qualifying path adds a part
  // even when an equal part already exists, and elements already in the list are kept and
  // extended.
  for (int position = static_cast<int>(FStrings.size()) - 1; position >= 0; --position) {
    const auto& [rawPath, layer] = FStrings[static_cast<size_t>(position)];
    const std::string path = Trim(rawPath);
    if (path.empty() || !layer) continue;
    const std::vector<std::string> components = Split(path, '/');
    if (components.size() < 2) continue;
    int partAt = -1;
    // The part is the last path component that contains "*". A path with no such component, or
    // whose last starred component is the first one, is skipped.
    for (int i = static_cast<int>(components.size()) - 1; i >= 0 && partAt < 0; --i)
      if (Contains(components[static_cast<size_t>(i)], '*')) partAt = i;
    if (partAt <= 0) continue;
    int elementAt = partAt - 1;
    for (int i = partAt - 1; i >= 0; --i)
      if (Contains(components[static_cast<size_t>(i)], '!')) {
        elementAt = i;
        break;
      }
    const std::string& elementName = components[static_cast<size_t>(elementAt)];
    if (elementName.empty()) continue;
    TPSDElementItem* element = nullptr;
    for (const auto& item : *this)
      if (SameText(item->FName, elementName)) {
        element = item.get();
        break;
      }
    if (!element) {
      element = AddNew();
      element->FName = elementName;
    }
    TPSDElementPart* part = element->Parts().AddNew();
    part->FName = components[static_cast<size_t>(partAt)];
    part->FLayerName = path;
    part->FLayerIndex = layer->FIndex;
    part->FElementPartIndex = position;
    found = true;
  }
  return found;
}

bool TPSDElementList::IndexToElementPartName(int index, std::string& element, std::string& part) const {
  for (const auto& item : *this)
    for (const auto& p : item->Parts())
      if (p->FElementPartIndex == index) {
        element = item->FName;
        part = p->FName;
        return true;
      }
  // On no match both outputs are emptied, so callers never keep names from an earlier lookup.
  element.clear();
  part.clear();
  return false;
}

bool TPSDElementList::IsElementPartEnable() const {
  return std::all_of(begin(), end(), [](const auto& item) { return item->IsElementPartEnable(); });
}

void TPSDElementList::SaveToFile() const {
  FUnread.CheckSave(PathFromUtf8(Filename));
  TSectionFileManager outer;
  for (int i = 0; i < Count(); ++i) {
    const TPSDElementItem& element = *Items(i);
    TSectionFileManager inner;
    inner.SetBrackets("{", "}");
    std::vector<std::string> root;
    // Name and Caption are written only when non-empty, and each part's section is numbered by its
    // index within the element.
    if (!element.FName.empty()) root.push_back("Name=" + element.FName);
    if (!element.FCaption.empty()) root.push_back("Caption=" + element.FCaption);
    inner.AddSection("root", root);
    for (int j = 0; j < element.Parts().Count(); ++j) {
      const TPSDElementPart& part = *element.Parts()[j];
      std::vector<std::string> lines;
      part.SerializeToStrings(part, lines);
      inner.AddSection(std::to_string(j), lines);
    }
    std::vector<std::string> lines;
    inner.SaveToStrings(lines);
    outer.AddSection(std::to_string(i), lines);
  }
  outer.SaveToFile(PathFromUtf8(Filename));
}

void TPSDElementList::LoadFromFile() {
  Clear();
  const fs::path file = PathFromUtf8(Filename);
  // An empty file name leaves the list cleared.
  if (Filename.empty()) return;
  FUnread.Load(file, [&] {
    TSectionFileManager outer;
    outer.LoadFromFile(file);
    ForEachNumberedSection(outer, [&](const std::vector<std::string>& section) {
      TSectionFileManager inner;
      inner.SetBrackets("{", "}");
      inner.LoadFromStrings(section);
      // An element is added for every numbered section, even one without a root section.
      TPSDElementItem* element = AddNew();
      if (const std::vector<std::string>* root = inner.GetSection("root")) {
        for (const std::string& line : *root) {
          const size_t equals = line.find('=');
          if (equals == std::string::npos) continue;
          // Only the key is trimmed; the value keeps everything after the first "=", spaces
          // included.
          const std::string key = Trim(line.substr(0, equals));
          if (SameText(key, "Name")) element->FName = line.substr(equals + 1);
          if (SameText(key, "Caption")) element->FCaption = line.substr(equals + 1);
        }
      }
      ForEachNumberedSection(inner, [&](const std::vector<std::string>& lines) {
        TPSDElementPart* part = element->Parts().AddNew();
        part->DeserializeFromStrings(*part, lines);
      });
    });
  });
}

}  // namespace p2
