#include "character/PSDImage.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "character/PsdPlaneCache.h"
#include "foundation/FileUtils.h"
#include "foundation/InflateCount.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

constexpr int kLayerPlain = 0;
constexpr int kLayerOpenGroup = 1;
constexpr int kLayerClosedGroup = 2;
constexpr int kLayerGroupEnd = 3;
constexpr uint32_t kColorModeRgb = 3;

constexpr int kCompressionZip = 2;
constexpr int kCompressionZipPredicted = 3;

// The least raw or PackBits merged picture data (after its compression word) that can fill
// every plane of a width x height canvas: raw bytes; PackBits rows of 2-byte runs of at most
// 128 bytes, each row with its 2-byte count. Unknown compression fills nothing.
uint64_t LeastMergedBytes(int compression, uint64_t width, uint64_t height, uint64_t channels) {
  const uint64_t planeBytes = width * height;
  switch (compression) {
    case 0:
      return planeBytes * channels;
    case 1:
      return channels * height * (2 + 2 * ((width + 127) / 128));
    default:
      return planeBytes == 0 ? 0 : std::numeric_limits<uint64_t>::max();
  }
}

// What the deflated data from `start` to the end of the file inflates to, one stream or one a
// channel, counted without keeping it until `enough`.
uint64_t InflatedBytes(TFileStreamBuf& reader, int64_t start, uint64_t enough) {
  constexpr int64_t kPiece = 64 * 1024;
  TInflateCount count(enough, true);
  for (int64_t at = start; at < reader.Size(); at += kPiece) {
    const int64_t length = std::min<int64_t>(kPiece, reader.Size() - at);
    if (!count.Feed(reader.Span(at, length), static_cast<size_t>(length))) break;
  }
  return count.Count();
}

// What the merged picture after the layers holds when it cannot fill every plane of a width x
// height canvas, empty when it can: raw and PackBits data by their length, deflated data by what
// it inflates to.
std::string MergedShortfall(TFileStreamBuf& reader, int64_t mergedStart, uint64_t width, uint64_t height,
                            uint64_t channels) {
  const int64_t mergedBytes = reader.Size() - mergedStart - 2;
  if (mergedBytes < 0) return "the merged picture has 0 bytes";
  reader.Seek(mergedStart);
  const int compression = static_cast<int>(reader.ReadBin(2));
  if (compression == kCompressionZip || compression == kCompressionZipPredicted) {
    const uint64_t needed = width * height * channels;
    const uint64_t inflated = InflatedBytes(reader, mergedStart + 2, needed);
    return inflated >= needed ? "" : "the merged picture decodes to " + std::to_string(inflated) + " bytes";
  }
  if (static_cast<uint64_t>(mergedBytes) >= LeastMergedBytes(compression, width, height, channels)) return "";
  return "the merged picture has " + std::to_string(mergedBytes) + " bytes";
}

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

// The visible plain layers in drawing order (bottom-up); hidden nodes hide
// their subtree.
void CollectDrawnLayers(const TPsdFileTrees& trees, std::vector<TPsdFileLayer*>& layers) {
  for (int i = trees.Count() - 1; i >= 0; --i) {
    const TPsdFileTree& node = *trees[i];
    if (!node.FVisible) continue;
    CollectDrawnLayers(node.FTrees, layers);
    if (node.FLayer && node.FLayer->FLayerType == kLayerPlain) layers.push_back(node.FLayer);
  }
}

std::atomic<int> gRenderThreads{0};
std::atomic<uint64_t> gRenderStamps{0};
constexpr int64_t kDecodeWindowBytes = 16 * 1024;
// The picture bytes of a band of rows drawn layer after layer.
constexpr int64_t kBandBytes = 256 * 1024;

// Runs `work` on up to `threads` threads, this one included, and waits for
// them.
void RunOnThreads(size_t threads, const std::function<void()>& work) {
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads: the ones running share the rest.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

// Draws the layers in order. When every layer's rows are independent the
// picture is cut into bands of rows, each drawn layer after layer while it
// stays in the core's cache, and the bands are shared among the threads:
// each pixel still sees the layers in the same order, so the result is the
// same. In a band, a marking pass from the top-most layer down first finds
// the blocks that opaque layers replace, and the layers below them leave
// those out.
void DrawLayers(const std::vector<TPsdFileLayer*>& layers, int width, const TDrawPass& area, const TDrawLayer& draw) {
  const bool banded = layers.size() > 1 && width > 0 &&
                      std::all_of(layers.begin(), layers.end(), [](TPsdFileLayer* l) { return l->RowsIndependent(); });
  if (!banded) {
    for (TPsdFileLayer* layer : layers) draw(*layer, area);
    return;
  }
  const TRowRange drawn = area.Rows;
  const int height = drawn.End - drawn.Begin;
  const bool covered = layers.size() < std::numeric_limits<uint16_t>::max();
  // A thread more only for each 16 rows: starting one costs more than
  // drawing a few rows.
  const size_t threads = static_cast<size_t>(std::clamp(height / 16, 1, PsdRenderThreads()));
  const int64_t drawnWidth = std::max(1, std::min(width, area.Right) - std::max(0, area.Left));
  const int cachedRows = static_cast<int>(std::max<int64_t>(1, kBandBytes / (drawnWidth * 4)));
  const int bandRows = std::max(1, std::min(cachedRows, height / static_cast<int>(threads * 4)));
  const int bands = (height + bandRows - 1) / bandRows;
  std::atomic<int> next{0};
  std::mutex lock;
  std::exception_ptr error;
  RunOnThreads(std::min<size_t>(threads, static_cast<size_t>(bands)), [&] {
    TPsdCover cover;
    for (int band = next++; band < bands; band = next++) {
      const TRowRange rows{drawn.Begin + band * bandRows, drawn.Begin + std::min(height, (band + 1) * bandRows)};
      try {
        TDrawPass pass{rows, covered ? &cover : nullptr, 0, false, area.Left, area.Right};
        if (covered) {
          cover.Reset(width, rows);
          pass.Marking = true;
          for (size_t k = layers.size(); k > 0; --k) {
            pass.Layer = static_cast<uint16_t>(k);
            draw(*layers[k - 1], pass);
          }
          pass.Marking = false;
        }
        for (size_t k = 1; k <= layers.size(); ++k) {
          pass.Layer = static_cast<uint16_t>(k);
          draw(*layers[k - 1], pass);
        }
      } catch (...) {
        const std::lock_guard<std::mutex> guard(lock);
        if (!error) error = std::current_exception();
      }
    }
  });
  if (error) std::rethrow_exception(error);
}

// Decodes the planes of the layers not decoded yet, on up to
// PsdRenderThreads() threads, each with its own reader of the file. Planes
// another picture of the file holds are taken from it; the ones decoded here
// are offered to the others. Each layer's failure is kept at its position.
std::vector<std::exception_ptr> DecodeLayers(const fs::path& fileName, const std::string& fileKey,
                                             const std::vector<TPsdFileLayer*>& layers) {
  std::vector<std::exception_ptr> errors(layers.size());
  std::vector<size_t> pending;
  for (size_t i = 0; i < layers.size(); ++i)
    if (!layers[i]->FImageLoaded && !layers[i]->AdoptPlanes(fileKey)) pending.push_back(i);
  if (pending.empty()) return errors;
  // Largest first, so that no thread is left with a big layer at the end.
  auto pixels = [&](size_t i) {
    const TPsdFileChannels& channels = layers[i]->FChannels;
    return int64_t{channels.GetWidth()} * channels.GetHeight();
  };
  std::stable_sort(pending.begin(), pending.end(), [&](size_t a, size_t b) { return pixels(a) > pixels(b); });
  // The planes' memory is taken here, in one mapping the threads fill.
  int64_t bytes = 0;
  for (size_t i : pending) bytes += layers[i]->PlaneBytes();
  const std::shared_ptr<TPsdPlaneArena> arena = TPsdPlaneArena::Map(bytes);
  for (size_t i : pending) layers[i]->ReservePlanes(arena);
  std::atomic<size_t> next{0};
  auto work = [&] {
    std::unique_ptr<TFileStreamBuf> reader;
    for (size_t k = next++; k < pending.size(); k = next++) {
      const size_t i = pending[k];
      try {
        // A small window per thread: rows are read one after the other.
        if (!reader) reader = std::make_unique<TFileStreamBuf>(fileName, kDecodeWindowBytes);
        layers[i]->LoadFromBitmap(*reader);
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  RunOnThreads(std::min(pending.size(), static_cast<size_t>(PsdRenderThreads())), work);
  for (size_t i : pending)
    if (!errors[i]) layers[i]->SharePlanes(fileKey);
  return errors;
}

// The part of a picture `width` x `height` a layer draws in (its colour
// planes' rectangle).
TDrawPass LayerArea(const TPsdFileLayer& layer, int width, int height) {
  TDrawPass area{{0, 0}, nullptr, 0, false, 0, 0};
  if (layer.FChannels.Count() == 0) return area;
  const int64_t top = layer.FChannels[0]->FTop, left = layer.FChannels[0]->FLeft;
  area.Rows = {static_cast<int>(std::clamp<int64_t>(top, 0, height)),
               static_cast<int>(std::clamp<int64_t>(top + layer.FChannels.GetHeight(), 0, height))};
  area.Left = static_cast<int>(std::clamp<int64_t>(left, 0, width));
  area.Right = static_cast<int>(std::clamp<int64_t>(left + layer.FChannels.GetWidth(), 0, width));
  return area;
}

// The parts where drawing `now` can differ from drawing `before`: the
// rectangles of the layers only one of them draws, when the layers both draw
// keep their order (each pixel elsewhere sees the same layers in the same
// order); one rectangle around them when there are many. The whole picture
// when the order changed.
std::vector<TDrawPass> AreasToRedraw(const std::vector<TPsdFileLayer*>& before, const std::vector<TPsdFileLayer*>& now,
                                     int width, int height) {
  constexpr size_t kMaxAreas = 4;
  std::vector<TPsdFileLayer*> a = before, b = now, changed;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(changed));
  auto kept = [&](const std::vector<TPsdFileLayer*>& layers) {
    std::vector<TPsdFileLayer*> rest;
    for (TPsdFileLayer* layer : layers)
      if (!std::binary_search(changed.begin(), changed.end(), layer)) rest.push_back(layer);
    return rest;
  };
  if (kept(before) != kept(now)) return {TDrawPass{{0, height}, nullptr, 0, false, 0, width}};
  std::vector<TDrawPass> areas;
  for (TPsdFileLayer* layer : changed) {
    const TDrawPass own = LayerArea(*layer, width, height);
    if (own.Rows.Begin < own.Rows.End && own.Left < own.Right) areas.push_back(own);
  }
  if (areas.size() <= kMaxAreas) return areas;
  TDrawPass around = areas.front();
  for (const TDrawPass& area : areas) {
    around.Rows = {std::min(around.Rows.Begin, area.Rows.Begin), std::max(around.Rows.End, area.Rows.End)};
    around.Left = std::min(around.Left, area.Left);
    around.Right = std::max(around.Right, area.Right);
  }
  return {around};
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
  ClearTree();
}

void TPSDImage::ClearTree() {
  // The layers of the last rendering may go with the tree.
  FDrawn.clear();
  FDrawnValid = false;
  FTreeLists.Clear();
  FTrees.Clear();
  FLayerRoot.FTree = nullptr;
}

void TPSDImage::LoadFromFile(const fs::path& fileName) {
  FRendered = false;
  ClearTree();
  FLayers.Clear();
  if (!SameText(PathToUtf8(fileName.extension()), ".psd")) return;
  TFileStreamBuf reader(fileName);
  FFileName = fileName;
  FFileKey = TPsdPlaneCache::FileKey(fileName);
  try {
    ReadHeader(reader);
    reader.ReadDumy(reader.ReadLength(reader.Size(), "Colour mode data", "the file"));
    FResource.LoadFromStream(reader);
    CheckCanvasData(reader, ReadLayerInfo(reader));
  } catch (...) {
    // No canvas is drawn for a file that could not be read.
    FWidth = FHeight = 0;
    throw;
  }
  try {
    BuildLayerPaths();
    BuildTree();
  } catch (...) {
    ClearTree();
    for (const auto& layer : FLayers) layer->FTree = nullptr;
    throw;
  }
  BuildTreeList();
}

void TPSDImage::ReadHeader(TFileStreamBuf& reader) {
  if (reader.Size() < 26 || reader.ReadStr(4) != "8BPS")
    throw EPSDError("Not a PSD file: the signature 8BPS is missing");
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

int64_t TPSDImage::ReadLayerInfo(TFileStreamBuf& reader) {
  FLayers.Clear();
  FLayerCount = 0;
  FLayerLength = 0;
  const int64_t maskLength = reader.ReadLength(reader.Size(), "Layer and mask information", "the file");
  FLayerMaskLength = static_cast<int32_t>(maskLength);
  const int64_t maskEnd = reader.Position() + maskLength;
  // A picture without layers.
  if (maskLength < 4) return maskEnd;
  const int64_t layerLength = reader.ReadLength(maskEnd, "Layer information", "the file");
  FLayerLength = static_cast<int32_t>(layerLength);
  if (layerLength < 2) return maskEnd;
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
  return maskEnd;
}

void TPSDImage::CheckCanvasData(TFileStreamBuf& reader, int64_t mergedStart) const {
  const int64_t pixels = int64_t{FWidth} * FHeight;
  int64_t layerPixels = 0;
  for (const auto& layer : FLayers) {
    int64_t most = 0;
    for (const auto& channel : layer->FChannels) most = std::max(most, channel->PixelsBound());
    layerPixels += most;
  }
  if (layerPixels >= pixels) return;
  const std::string merged =
      MergedShortfall(reader, mergedStart, static_cast<uint32_t>(FWidth), static_cast<uint32_t>(FHeight),
                      static_cast<uint32_t>(std::max(1, FChannel)));
  if (merged.empty()) return;
  throw EPSDError("Picture of " + std::to_string(FWidth) + " x " + std::to_string(FHeight) +
                  " pixels is more than the file's picture data can fill (" + merged + ", the layers fill " +
                  std::to_string(layerPixels) + " pixels)");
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

void TPSDImage::ReleaseBitmap() {
  FBitmap = p2::Bitmap();
  FRendered = false;
  FDrawnValid = false;
}

void TPSDImage::Render() {
  std::vector<TPsdFileLayer*> layers;
  std::error_code error;
  const bool shown = !FFileName.empty() && fs::exists(FFileName, error);
  if (shown) CollectDrawnLayers(FTrees, layers);
  const bool again = FDrawnValid && FBitmap.Width() == FWidth && FBitmap.Height() == FHeight;
  FDrawnValid = false;
  FPreviousRenderStamp = FRenderStamp;
  FRenderStamp = ++gRenderStamps;
  const std::vector<std::exception_ptr> errors = DecodeLayers(FFileName, FFileKey, layers);
  // The layers below the first that failed are drawn, then it throws.
  const auto failed =
      std::find_if(errors.begin(), errors.end(), [](const std::exception_ptr& e) { return e != nullptr; });
  // After a rendering of this picture only the parts whose layers changed
  // are drawn again (a layer whose bytes carry from pixel to pixel draws
  // whole). Each part is cleared and drawn before the next, so parts may
  // overlap.
  std::vector<TDrawPass> areas;
  const bool partly = again && failed == errors.end() &&
                      std::all_of(layers.begin(), layers.end(), [](TPsdFileLayer* l) { return l->RowsIndependent(); });
  if (partly) {
    areas = AreasToRedraw(FDrawn, layers, FWidth, FHeight);
  } else {
    ResetBitmap(FBitmap, FWidth, FHeight, kPsdBackground);
    areas = {TDrawPass{{0, FHeight}, nullptr, 0, false, 0, FWidth}};
  }
  layers.resize(static_cast<size_t>(failed - errors.begin()));
  DrawAreas(layers, areas, partly);
  if (failed != errors.end()) std::rethrow_exception(*failed);
  FDrawn = std::move(layers);
  FDrawnValid = true;
  if (shown) FRendered = true;
}

void TPSDImage::DrawAreas(const std::vector<TPsdFileLayer*>& layers, const std::vector<TDrawPass>& areas, bool clear) {
  FChangedRows = {FHeight, 0};
  for (const TDrawPass& area : areas)
    FChangedRows = {std::min(FChangedRows.Begin, area.Rows.Begin), std::max(FChangedRows.End, area.Rows.End)};
  if (FChangedRows.Begin >= FChangedRows.End) FChangedRows = {0, 0};
  for (const TDrawPass& area : areas) {
    if (area.Rows.Begin >= area.Rows.End || area.Left >= area.Right) continue;
    for (int y = area.Rows.Begin; clear && y < area.Rows.End; ++y)
      std::fill(PixelRow(FBitmap, y) + area.Left, PixelRow(FBitmap, y) + area.Right, kPsdBackground);
    DrawLayers(layers, FWidth, area, [this](TPsdFileLayer& layer, const TDrawPass& pass) {
      if (layer.FChannels.Count() == 0) return;
      layer.DrawBitmap(FBitmap, layer.FChannels[0]->FLeft, layer.FChannels[0]->FTop, pass);
    });
  }
}

void TPSDImage::RenderTrees(const TPsdFileTrees& trees, const TDrawLayer& draw) {
  std::vector<TPsdFileLayer*> layers;
  CollectDrawnLayers(trees, layers);
  const std::vector<std::exception_ptr> errors = DecodeLayers(FFileName, FFileKey, layers);
  // The layers below the first that failed are drawn, then it throws.
  const auto failed =
      std::find_if(errors.begin(), errors.end(), [](const std::exception_ptr& e) { return e != nullptr; });
  layers.resize(static_cast<size_t>(failed - errors.begin()));
  DrawLayers(layers, FWidth, TDrawPass{{0, FHeight}, nullptr, 0, false, 0, FWidth}, draw);
  if (failed != errors.end()) std::rethrow_exception(*failed);
}

void SetPsdRenderThreads(int count) { gRenderThreads.store(std::max(0, count)); }

int PsdRenderThreads() {
  const int count = gRenderThreads.load();
  return count > 0 ? count : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace p2
