#pragma once
// Builds PSD files in memory for tests and benchmarks: header, image
// resources (optionally a JPEG thumbnail), layer records with "luni" and
// "lsct" blocks, layer masks, blending ranges and channel data (raw,
// PackBits, or any bytes), and a flat merged picture.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace p2test {

struct TPsdChannelSpec {
  int Id = 0;                                   // 0, 1, 2 colour, -1 alpha, -2 mask
  std::vector<uint8_t> Plane;                   // width x height bytes of the channel's rectangle
  int Compression = 0;                          // 0 raw, 1 PackBits, other values written as is
  std::optional<std::vector<uint8_t>> Encoded;  // bytes after the compression word, written verbatim
};

struct TPsdLayerSpec {
  std::string Name;                        // record name, code page 932 bytes
  std::optional<std::string> UnicodeName;  // UTF-8, written as a "luni" block
  int SectionType = -1;                    // "lsct" type, -1 for no block
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  std::string BlendKey = "norm";
  uint8_t Opacity = 255, Clipping = 0, Flags = 0;  // flag 2 = hidden
  std::vector<TPsdChannelSpec> Channels;
  int MaskLength = 0;  // 0, 20 or 36 (other lengths written as padding)
  int MaskTop = 0, MaskLeft = 0, MaskBottom = 0, MaskRight = 0;
  int BlendRangePairs = -1;                                // -1: one per channel plus the grey pair
  std::vector<std::pair<uint32_t, uint32_t>> BlendRanges;  // source, destination; replaces the pairs above
  std::vector<std::vector<uint8_t>> ExtraBlocks;           // further blocks written verbatim

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// How the merged picture after the layers is stored: raw (white), as
// PackBits rows of white (the least a writer stores), or not at all.
enum class TPsdMerged { Raw, PackBits, Missing };

class TPsdBuilder {
 public:
  int Width = 4, Height = 4;
  int Version = 1, Depth = 8, ColorMode = 3;
  std::string Signature = "8BPS";
  bool NegativeLayerCount = false;
  std::optional<std::vector<uint8_t>> ThumbnailJpeg;  // resource 1036 payload (JPEG bytes)
  int ThumbnailWidth = 0, ThumbnailHeight = 0;
  bool ExtraResource = true;          // an unrelated resource before the thumbnail
  std::vector<TPsdLayerSpec> Layers;  // file order: the first is the bottom-most
  TPsdMerged Merged = TPsdMerged::Raw;

  std::vector<uint8_t> Build() const;
  // Writes Build() to a file.
  void Save(const std::string& path) const;
};

// A layer filled with one colour (0xAARRGGBB) with R, G, B and alpha planes.
TPsdLayerSpec SolidLayer(const std::string& name, int left, int top, int width, int height, uint32_t argb,
                         int compression = 1);
// A layer whose pixels are given row by row (0xAARRGGBB).
TPsdLayerSpec PixelLayer(const std::string& name, int left, int top, int width, int height,
                         const std::vector<uint32_t>& argb, int compression = 1);
// A one-pixel opaque black layer, hidden when `visible` is false: enough for
// tests about the tree and its switching.
TPsdLayerSpec LeafLayer(const std::string& name, bool visible = true);
// The opening record of a group (type 1) and its closing record (type 3).
TPsdLayerSpec GroupOpen(const std::string& name, bool visible = true);
TPsdLayerSpec GroupEnd();
// The opening record of a group closed in the layer panel (type 2), as
// written for every collapsed group.
TPsdLayerSpec GroupClosed(const std::string& name, bool visible = true);
// `panel` with every open group record turned into a closed one.
std::vector<TPsdLayerSpec> Collapsed(std::vector<TPsdLayerSpec> panel);

// A picture without layers: a header of width x height pixels, empty
// colour-mode data, image resources and layer section, then the merged
// picture as PackBits rows of white.
std::vector<uint8_t> BlankPsdBytes(int width, int height);
// A file of 40 bytes: the same header, sections and the merged picture's
// compression word, and none of the picture's data.
std::vector<uint8_t> ClaimingPsdBytes(int width, int height, int compression = 0);

// Lays out records given top-most first (as a layer panel shows them) in
// file order.
std::vector<TPsdLayerSpec> TopDown(std::vector<TPsdLayerSpec> panel);

// Writes `bytes` as the whole file; throws std::runtime_error when it cannot.
void SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes a picture of 8 x 8 pixels, one layer of one colour; returns `path`.
std::string SaveSmallPsd(const std::string& path);

// Blocks of one colour (long PackBits runs) inside a soft-edged ellipse, as a
// drawn part of a character lies in its layer: straight ARGB, row by row.
std::vector<uint32_t> DrawnPartPixels(int width, int height, uint32_t seed);

std::vector<uint8_t> PackBitsRow(const uint8_t* data, int count);
// Baseline, or progressive (coded in several scans) when `progressive`.
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint32_t>& argb, int quality = 90,
                                bool progressive = false);

}  // namespace p2test
