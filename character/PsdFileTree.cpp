/*
 * Applies name-prefix visibility rules to the layer tree and packs node visibility into a short
 * text. Nodes whose layer name starts with '!' cannot be hidden through SetVisible. A '*' node,
 * when shown, hides its other visible '*' siblings and shows its owner. GetVisibleString writes
 * the flip mode, the node count and one bit per node as characters of kAlphabet, six bits each;
 * SetVisibleString reads that text back into FVisible.
 */
#include "character/PsdFileTree.h"

#include <algorithm>

#include "character/PsdFileLayer.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverse of kAlphabet's order: the index of `c` there, or -1 for any other character.
int AlphabetValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

bool NameStartsWith(const TPsdFileTree& node, char c) {
  // A node without a layer matches no prefix.
  if (!node.FLayer) return false;
  const std::string name = node.FLayer->GetName();
  return !name.empty() && name[0] == c;
}

}  // namespace

int TPsdFileTrees::IndexOfLayer(const TPsdFileLayer* layer) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->FLayer == layer) return i;
  return -1;
}

bool TPsdFileTree::IsAlways() const { return NameStartsWith(*this, '!'); }

// Every layer node whose name does not start with '*' counts; a node without a layer does not.
bool TPsdFileTree::IsMultiSelect() const { return FLayer && !NameStartsWith(*this, '*'); }

std::string TPsdFileTree::Name() const { return FLayer ? FLayer->GetName() : std::string(); }

void TPsdFileTree::SetVisible(bool value) {
  if (!NameStartsWith(*this, '*')) {
    // Hiding a '!' node is ignored.
    if (!value && NameStartsWith(*this, '!')) return;
    FVisible = value;
    if (FOwners.size() >= 2) FOwners.back()->SetVisible(true);
    return;
  }
  if (FOwners.empty()) {
    FVisible = value;
    return;
  }
  TPsdFileTree* owner = FOwners.back();
  // Other visible '*' siblings are hidden, so showing this node leaves it the only one shown among
  // them.
  for (const auto& sibling : owner->FTrees)
    if (sibling.get() != this && sibling->FVisible && NameStartsWith(*sibling, '*')) sibling->FVisible = false;
  if (value) FVisible = true;
  owner->SetVisible(true);
}

std::string TPsdFileTreeExs::GetVisibleString() const {
  const int count = Count();
  if (count == 0) return {};
  // Six nodes a character, the first node in the highest bit; 8 nodes give 2 characters, node 0 in
  // bit 5 of the first.
  std::vector<uint8_t> bits(static_cast<size_t>((count + 5) / 6), 0);
  for (int i = 0; i < count; ++i)
    if (FItems[static_cast<size_t>(i)]->FVisible)
      bits[static_cast<size_t>(i / 6)] |= static_cast<uint8_t>(1 << (5 - i % 6));
  std::string text;
  text.reserve(4 + bits.size());
  // A flip mode outside 0..63 is written as 0.
  const int flip = FFlipMode >= 0 && FFlipMode < 64 ? FFlipMode : 0;
  text += kAlphabet[static_cast<size_t>(flip)];
  // The count is stored as three 6-bit digits, lowest first; 70 becomes "G", "B", "A".
  text += kAlphabet[static_cast<size_t>(count & 63)];
  text += kAlphabet[static_cast<size_t>((count >> 6) & 63)];
  text += kAlphabet[static_cast<size_t>((count >> 12) & 63)];
  for (uint8_t b : bits) text += kAlphabet[b];
  return text;
}

void TPsdFileTreeExs::SetVisibleString(const std::string& value) {
  // The text needs the 4 header characters and at least one bit character; any character outside
  // the alphabet leaves every node unchanged.
  if (value.size() <= 4) return;
  std::vector<int> digits(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    digits[i] = AlphabetValue(value[i]);
    if (digits[i] < 0) return;
  }
  FFlipMode = digits[0];
  const int64_t stored = digits[1] + 64 * digits[2] + 4096 * digits[3];
  const int64_t count = Count();
  // A stored count of zero or over twice the current node count leaves the nodes unchanged, though
  // FFlipMode is already set.
  if (stored == 0 || stored > 2 * count) return;
  // Nodes beyond the bits the text carries keep their state.
  const int64_t carried = 6 * static_cast<int64_t>(value.size() - 4);
  // E.g. stored 8, 10 nodes and one bit character: only the first 6 nodes are set.
  const int64_t limit = std::min({stored, count, carried});
  for (int64_t i = 0; i < limit; ++i) {
    const int digit = digits[static_cast<size_t>(4 + i / 6)];
    FItems[static_cast<size_t>(i)]->FVisible = (digit >> (5 - i % 6)) & 1;
  }
}

}  // namespace p2
