#pragma once
// A PSD character picture: the reader (header, resources, layer records and
// the position of every channel's data), the group tree with its visibility
// rules, and the compositing of the visible layers.
//
// Only version 1, 8 bits per channel, RGB files are read; everything read
// from the file is bounded before use and a broken file gives EPSDError.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "character/FileStreamBuf.h"
#include "character/PSDBlend.h"
#include "character/PsdBandDraw.h"
#include "character/PsdFileLayer.h"
#include "character/PsdFileResource.h"
#include "character/PsdFileTree.h"
#include "foundation/Bitmap.h"

namespace p2 {

namespace fs = std::filesystem;

// The pixel of a cleared picture: white, fully transparent.
inline constexpr uint32_t kPsdBackground = 0x00FFFFFFu;

// Draws a layer's part in the pass's rows (or marks what it covers).
using TDrawLayer = std::function<void(TPsdFileLayer&, const TDrawPass&)>;

class TPSDImage {
 public:
  TPSDImage();
  virtual ~TPSDImage();
  TPSDImage(const TPSDImage&) = delete;
  TPSDImage& operator=(const TPSDImage&) = delete;

  // Reads a ".psd" file (extension compared ignoring case; any other leaves
  // the image empty). Throws EPSDError for a file that cannot be opened or
  // read; the layers read so far stay, without a tree.
  virtual void LoadFromFile(const fs::path& fileName);

  const fs::path& FileName() const { return FFileName; }
  // The file as it was read (see TPsdPlaneCache): the pictures of the same
  // file share their planes under it.
  const std::string& FileKey() const { return FFileKey; }
  TPsdFileLayers& Layers() { return FLayers; }
  const TPsdFileLayers& Layers() const { return FLayers; }
  TPsdFileTrees& Trees() { return FTrees; }
  TPsdFileTreeExs& TreeLists() { return FTreeLists; }
  int32_t Height() const { return FHeight; }
  int32_t Width() const { return FWidth; }
  int32_t FlipMode() const { return FFlipMode; }
  void SetFlipMode(int32_t value) { FFlipMode = value; }
  const p2::Bitmap& BitmapThumbnail() const { return FResource.FThumbnail.FBitmap; }
  TPsdFileLayer& LayerRoot() { return FLayerRoot; }

  // The rendering of the current visibility, rendered first when stale.
  const p2::Bitmap& Bitmap();
  // Renders the visible layers into the bitmap (white and transparent when
  // the file no longer exists). After a rendering of the same picture, only
  // the rectangles of the layers shown or hidden since are drawn again.
  void Render();
  // The last rendering into the bitmap and the one before it, numbered
  // across all pictures, and the rows the last one drew.
  uint64_t RenderStamp() const { return FRenderStamp; }
  uint64_t PreviousRenderStamp() const { return FPreviousRenderStamp; }
  TRowRange ChangedRows() const { return FChangedRows; }
  bool Rendered() const { return FRendered; }
  // Frees the rendering; the next read of Bitmap renders again.
  void ReleaseBitmap();

  // Every layer's node takes the layer's own visibility.
  void VisibleInit();
  // Reading also sets FlipMode to the flat list's; writing "" is VisibleInit.
  std::string GetLayerVisibleString();
  void SetLayerVisibleString(const std::string& value);

  const TBlendTable& BlendModeBMPFuncs() const { return FBlendModeBMPFuncs; }
  const TBlendTable& BlendModeFilterFuncs() const { return FBlendModeFilterFuncs; }

 protected:
  // Frees the tree and the flat list; the root layer loses its node with them.
  void ClearTree();
  void BuildLayerPaths();
  void BuildTree();
  void BuildTreeList();
  // Walks the visible tree bottom-up and hands each plain layer to `draw`.
  // The planes still missing are decoded first, layers in parallel; a layer
  // that cannot be decoded throws when its turn to be drawn comes.
  // `draw` may run on several threads at once for distinct rows.
  void RenderTrees(const TPsdFileTrees& trees, const TDrawLayer& draw);

  TPsdFileLayer FLayerRoot;
  TPsdFileLayers FLayers;
  TPsdFileTrees FTrees;
  TPsdFileTreeExs FTreeLists;
  p2::Bitmap FBitmap;
  TPsdFileResource FResource;
  int32_t FVersion = 0;
  int32_t FChannel = 0;
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  int32_t FDataBit = 0;
  int32_t FColorMode = 0;
  int32_t FLayerMaskLength = 0;
  int32_t FLayerLength = 0;
  int32_t FLayerCount = 0;
  fs::path FFileName;
  std::string FFileKey;
  int32_t FFlipMode = 0;
  TBlendTable FBlendModeBMPFuncs;
  TBlendTable FBlendModeFilterFuncs;
  bool FRendered = false;
  // The layers the bitmap shows, when it shows them all (see Render).
  std::vector<TPsdFileLayer*> FDrawn;
  bool FDrawnValid = false;
  TRowRange FChangedRows;
  uint64_t FRenderStamp = 0, FPreviousRenderStamp = 0;

 private:
  // Draws the layers into the bitmap, each area after the one before,
  // cleared first with `clear`.
  void DrawAreas(const std::vector<TPsdFileLayer*>& layers, const std::vector<TDrawPass>& areas, bool clear);
  void ReadHeader(TFileStreamBuf& reader);
  // Reads the layer records; returns where the layer and mask section ends
  // (the merged picture follows).
  int64_t ReadLayerInfo(TFileStreamBuf& reader);
  // Throws EPSDError when neither the layers nor the merged picture that
  // follows them hold the data to fill the canvas (every writer stores the
  // merged picture, so a real file always passes), before the canvas's
  // memory is taken.
  void CheckCanvasData(TFileStreamBuf& reader, int64_t mergedStart) const;
  void BuildTreeLevel(int& cursor, TPsdFileTrees& trees, const std::vector<TPsdFileTree*>& owners, int level,
                      const std::vector<bool>& hasEnd);
};

// Threads that decode and draw the layers of a rendering: 0 (the default)
// takes one per core. The pictures are the same whatever the count.
void SetPsdRenderThreads(int count);
int PsdRenderThreads();

// Groups nested deeper than this are refused.
inline constexpr int kPsdMaxGroupDepth = 256;

}  // namespace p2
