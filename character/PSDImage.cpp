#include "character/PSDImage.h"

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

constexpr int kLayerPlain = 0;
constexpr int kLayerOpenGroup = 1;
constexpr int kLayerClosedGroup = 2;
constexpr int kLayerGroupEnd = 3;
constexpr uint32_t kColorModeRgb = 3;

bool IsGroup(int type) { return type == kLayerOpenGroup || type == kLayerClosedGroup; }

// For each group record, whether an end record closes it further down (the
// records below it, walked downwards with a depth counter).
std::vector<bool> GroupEnds(const TPsdFileLayers& layers) {
  std::vector<bool> hasEnd(static_cast<size_t>(layers.Count()), false);
  std::vector<int> open;
  for (int i = layers.Count() - 1; i >= 0; --i) {
    const int type = layers[i]->FLayerType;
    if (IsGroup(type)) {
      open.push_back(i);
    } else if (type == kLayerGroupEnd && !open.empty()) {
      hasEnd[static_cast<size_t>(open.back())] = true;
      open.pop_back();
    }
  }
  return hasEnd;
}

void CollectPostOrder(const TPsdFileTrees& trees, TPsdFileTreeExs& list) {
  for (int i = trees.Count() - 1; i >= 0; --i) {
    CollectPostOrder(trees[i]->FTrees, list);
    list.Add(trees[i]);
  }
}

}  // namespace

TPSDImage::TPSDImage() {
  FBlendModeBMPFuncs.fill(BlendDefault());
  FBlendModeFilterFuncs.fill(BlendDefault());
  FBlendModeBMPFuncs[btNorm] = BlendNormal();
  FBlendModeFilterFuncs[btNorm] = BlendNormal();
  FLayerRoot.FOwner = this;
}

TPSDImage::~TPSDImage() {
  // Nodes refer to layers: free the tree first.
  FTreeLists.Clear();
  FTrees.Clear();
}

void TPSDImage::LoadFromFile(const fs::path& fileName) {
  FRendered = false;
  FTreeLists.Clear();
  FTrees.Clear();
  FLayers.Clear();
  if (!SameText(PathToUtf8(fileName.extension()), ".psd")) return;
  TFileStreamBuf reader(fileName);
  FFileName = fileName;
  ReadHeader(reader);
  reader.ReadDumy(reader.ReadLength(reader.Size(), "Colour mode data", "the file"));
  FResource.LoadFromStream(reader);
  ReadLayerInfo(reader);
  try {
    BuildLayerPaths();
    BuildTree();
  } catch (...) {
    FTreeLists.Clear();
    FTrees.Clear();
    for (const auto& layer : FLayers) layer->FTree = nullptr;
    throw;
  }
  BuildTreeList();
}

void TPSDImage::ReadHeader(TFileStreamBuf& reader) {
  if (reader.Size() < 26 || reader.ReadStr(4) != "8BPS") throw EPSDError("Not a PSD file: the signature 8BPS is missing");
  FVersion = static_cast<int32_t>(reader.ReadBin(2));
  reader.ReadDumy(6);
  FChannel = static_cast<int32_t>(reader.ReadBin(2));
  const uint32_t height = reader.ReadBin(4);
  const uint32_t width = reader.ReadBin(4);
  FDataBit = static_cast<int32_t>(reader.ReadBin(2));
  FColorMode = static_cast<int32_t>(reader.ReadBin(2));
  if (FVersion != 1) throw EPSDError("PSD version " + std::to_string(FVersion) + " is not supported (only version 1)");
  if (FDataBit != 8)
    throw EPSDError("PSD with " + std::to_string(FDataBit) + " bits per channel is not supported (only 8)");
  if (static_cast<uint32_t>(FColorMode) != kColorModeRgb)
    throw EPSDError("PSD colour mode " + std::to_string(FColorMode) + " is not supported (only RGB)");
  CheckPsdSize("Picture of ", width, height);
  FHeight = static_cast<int32_t>(height);
  FWidth = static_cast<int32_t>(width);
}

void TPSDImage::ReadLayerInfo(TFileStreamBuf& reader) {
  FLayers.Clear();
  FLayerCount = 0;
  FLayerLength = 0;
  const int64_t maskLength = reader.ReadLength(reader.Size(), "Layer and mask information", "the file");
  FLayerMaskLength = static_cast<int32_t>(maskLength);
  const int64_t maskEnd = reader.Position() + maskLength;
  // A picture without layers.
  if (maskLength < 4) return;
  const int64_t layerLength = reader.ReadLength(maskEnd, "Layer information", "the file");
  FLayerLength = static_cast<int32_t>(layerLength);
  if (layerLength < 2) return;
  const int64_t layerEnd = reader.Position() + layerLength;
  uint32_t count = reader.ReadBin(2);
  if (count & 0x8000) count = 65536 - count;
  FLayerCount = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    TPsdFileLayer* layer = FLayers.Add();
    layer->FOwner = this;
    layer->FIndex = static_cast<int32_t>(i);
    layer->ReadRecord(reader, layerEnd);
    layer->ReadExtraBlocks(reader, layerEnd);
  }
  // Channel picture data follows the records in record order.
  int64_t offset = reader.Position();
  for (const auto& layer : FLayers) {
    for (const auto& channel : layer->FChannels) {
      channel->FImageAdr = static_cast<int32_t>(offset);
      offset += channel->FImageLength;
      if (offset > maskEnd)
        throw EPSDError("Picture data of layer " + std::to_string(layer->FIndex) + " (\"" + layer->GetName() +
                        "\") extends past the layer section");
    }
  }
}

void TPSDImage::BuildLayerPaths() {
  // Paths grow with the nesting: bound both so that a crafted file cannot
  // make them quadratic.
  constexpr size_t kMaxPathBytes = size_t{64} << 20;
  size_t pathBytes = 0;
  std::vector<std::string> names;
  std::vector<std::string> joined{std::string()};  // joined[k]: the path of the k outermost names
  for (int i = FLayers.Count() - 1; i >= 0; --i) {
    TPsdFileLayer& layer = *FLayers[i];
    const std::string& prefix = joined.back();
    switch (layer.FLayerType) {
      case kLayerPlain: {
        const std::string name = layer.GetName();
        layer.FAnmGroup2 = prefix;
        layer.FAnmText = prefix + name;
        layer.FAnmGroup = names.empty() ? name : names.back();
        break;
      }
      case kLayerOpenGroup:
      case kLayerClosedGroup: {
        const std::string name = layer.GetName();
        layer.FAnmGroup2 = prefix;
        layer.FAnmText = prefix + name;
        if (names.size() >= kPsdMaxGroupDepth)
          throw EPSDError("Layer groups are nested deeper than " + std::to_string(kPsdMaxGroupDepth) + " levels");
        names.push_back(name);
        joined.push_back(name.empty() ? prefix : prefix + name + "/");
        break;
      }
      case kLayerGroupEnd:
        if (!names.empty()) {
          names.pop_back();
          joined.pop_back();
        }
        break;
      default:
        break;
    }
    pathBytes += layer.FAnmText.size() + layer.FAnmGroup2.size();
    if (pathBytes > kMaxPathBytes) throw EPSDError("Layer paths are too long");
  }
}

void TPSDImage::BuildTree() {
  FTrees.Clear();
  FLayerRoot.SetNameShifJis("!v1");
  FLayerRoot.FLayerType = kLayerOpenGroup;
  TPsdFileTree* root = FTrees.Add();
  root->FLevel = -1;
  root->FVisible = true;
  root->FLayer = &FLayerRoot;
  FLayerRoot.FTree = root;
  const std::vector<bool> hasEnd = GroupEnds(FLayers);
  int cursor = FLayers.Count() - 1;
  BuildTreeLevel(cursor, root->FTrees, {}, 0, hasEnd);
}

void TPSDImage::BuildTreeLevel(int& cursor, TPsdFileTrees& trees, const std::vector<TPsdFileTree*>& owners, int level,
                               const std::vector<bool>& hasEnd) {
  if (level > kPsdMaxGroupDepth)
    throw EPSDError("Layer groups are nested deeper than " + std::to_string(kPsdMaxGroupDepth) + " levels");
  while (cursor >= 0) {
    const int index = cursor--;
    TPsdFileLayer* layer = FLayers[index];
    const int type = layer->FLayerType;
    if (type == kLayerGroupEnd) return;
    if (type != kLayerPlain && !IsGroup(type)) continue;
    TPsdFileTree* node = trees.Add();
    node->FLayer = layer;
    node->FLevel = level;
    node->FVisible = layer->GetVisible();
    node->FOwners = owners;
    layer->FTree = node;
    if (IsGroup(type) && hasEnd[static_cast<size_t>(index)]) {
      std::vector<TPsdFileTree*> inner = owners;
      inner.push_back(node);
      BuildTreeLevel(cursor, node->FTrees, inner, level + 1, hasEnd);
    }
  }
}

void TPSDImage::BuildTreeList() {
  FTreeLists.Clear();
  CollectPostOrder(FTrees, FTreeLists);
}

void TPSDImage::VisibleInit() {
  for (const auto& layer : FLayers)
    if (layer->FTree) layer->FTree->FVisible = layer->GetVisible();
}

std::string TPSDImage::GetLayerVisibleString() {
  std::string text = FTreeLists.GetVisibleString();
  FFlipMode = FTreeLists.FFlipMode;
  return text;
}

void TPSDImage::SetLayerVisibleString(const std::string& value) {
  if (value.empty()) {
    VisibleInit();
    return;
  }
  FTreeLists.FFlipMode = FFlipMode;
  FTreeLists.SetVisibleString(value);
}

const Bitmap& TPSDImage::Bitmap() {
  if (!FRendered) Render();
  return FBitmap;
}

void TPSDImage::Render() {
  ResetBitmap(FBitmap, FWidth, FHeight, kPsdBackground);
  std::error_code error;
  if (FFileName.empty() || !fs::exists(FFileName, error)) return;
  RenderTrees(FTrees, [this](TPsdFileLayer& layer) {
    if (layer.FChannels.Count() == 0) return;
    layer.DrawBitmap(FBitmap, layer.FChannels[0]->FLeft, layer.FChannels[0]->FTop);
  });
  FRendered = true;
}

void TPSDImage::RenderTrees(const TPsdFileTrees& trees, const std::function<void(TPsdFileLayer&)>& draw) {
  std::unique_ptr<TFileStreamBuf> reader;
  RenderTreeLevel(trees, draw, reader);
}

void TPSDImage::RenderTreeLevel(const TPsdFileTrees& trees, const std::function<void(TPsdFileLayer&)>& draw,
                                std::unique_ptr<TFileStreamBuf>& reader) {
  for (int i = trees.Count() - 1; i >= 0; --i) {
    TPsdFileTree& node = *trees[i];
    if (!node.FVisible) continue;
    RenderTreeLevel(node.FTrees, draw, reader);
    if (!node.FLayer || node.FLayer->FLayerType != kLayerPlain) continue;
    if (!node.FLayer->FImageLoaded) {
      if (!reader) reader = std::make_unique<TFileStreamBuf>(FFileName);
      node.FLayer->LoadFromBitmap(*reader);
    }
    draw(*node.FLayer);
  }
}

}  // namespace p2
