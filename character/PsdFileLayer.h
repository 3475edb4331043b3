#pragma once
// One layer record of a PSD: its channels (with the position of their picture
// data in the file and, once decoded, their planes), blend mode, flags, names
// and layer paths. Planes are decoded only when the layer is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/FileStreamBuf.h"
#include "character/PSDBlend.h"
#include "character/PsdPlaneArena.h"
#include "foundation/Bitmap.h"

namespace p2 {

class TPSDImage;
class TPsdFileTree;

// An owning list of records.
template <class T>
class TPsdOwnedList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T* operator[](int index) const { return FItems[static_cast<size_t>(index)].get(); }
  T* Add() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  void Clear() { FItems.clear(); }
  void Delete(int index) {
    if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 protected:
  std::vector<std::unique_ptr<T>> FItems;
};

enum TPsdFileColorType : int { ctNil, ctR, ctG, ctB, ctAlpha, ctMask };

// A decoded plane: its first Rows() rows of `width` bytes are stored, the
// rows below them read as zero. The bytes are written once, by the decoder;
// copies share them (pictures of the same file hold one plane).
class TPsdPlane {
 public:
  // Room for `bytes` of its own, not initialised; Allocate takes it when it fits.
  void Reserve(int64_t bytes);
  // Room for `capacity` bytes at `bytes`, kept alive by that pointer.
  void Place(std::shared_ptr<uint8_t> bytes, int64_t capacity);
  // `rows` rows of `width` bytes, not initialised.
  void Allocate(int64_t width, int64_t rows);
  void clear();
  bool empty() const { return FRows == 0; }
  int64_t Rows() const { return FRows; }
  int64_t Width() const { return FWidth; }
  const std::shared_ptr<uint8_t>& Storage() const { return FBytes; }
  // Row y, or nullptr for a row that is not stored (all zero).
  const uint8_t* Row(int64_t y) const { return y < FRows ? FBytes.get() + y * FWidth : nullptr; }
  uint8_t* MutableRow(int64_t y) { return FBytes.get() + y * FWidth; }
  // The byte at y * width + x.
  uint8_t operator[](size_t index) const {
    return index < static_cast<size_t>(FRows * FWidth) ? FBytes.get()[index] : uint8_t{0};
  }

 private:
  std::shared_ptr<uint8_t> FBytes;
  int64_t FCapacity = 0, FWidth = 0, FRows = 0;
};

// The role of a channel id read as unsigned 16 bits (65535 = -1, 65534 = -2).
TPsdFileColorType ChannelIdToColorType(int mode);

class TPsdFileChannel {
 public:
  int32_t FImageLength = 0;
  int32_t FTop = 0, FLeft = 0, FRight = 0, FBottom = 0;
  int32_t FDefaultColor = 0;
  int32_t FRectTop = 0, FRectLeft = 0;
  int32_t FFlag = 0, FFlag2 = 0;
  int32_t FMask = 0, FMask2 = 0;
  int32_t FRectRight = 0, FRectBottom = 0;
  int32_t FMode = 0;
  int32_t FImageAdr = 0;
  TPsdFileColorType FColorType = ctNil;
  // The decoded plane: PlaneHeight rows of PlaneWidth bytes. Only colour and
  // alpha planes are decoded: no drawing reads the others.
  TPsdPlane FImage;
  int32_t FPlaneWidth = 0, FPlaneHeight = 0;

  int32_t GetWidth() const { return FRight - FLeft; }
  int32_t GetHeight() const { return FBottom - FTop; }
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Right() const { return FRight; }
  int32_t Bottom() const { return FBottom; }
  int32_t Width() const { return GetWidth(); }
  int32_t Height() const { return GetHeight(); }
  int32_t Mode() const { return FMode; }
  TPsdFileColorType ColorType() const { return FColorType; }
  int32_t ImageAdr() const { return FImageAdr; }
  int32_t ImageLength() const { return FImageLength; }

  // Decodes the plane from the channel's data at FImageAdr (raw or PackBits;
  // other compressions leave it zero). Never reads outside the channel's data;
  // rows the data does not reach stay zero.
  void ReadImage(TFileStreamBuf& reader);
  // The most bytes ReadImage can store: as much as the channel's data can fill.
  int64_t PlaneBytes();
  // Takes the memory for the plane ahead of ReadImage from `arena`, or
  // memory of its own without one. Planes decoded on other threads then
  // take no memory of their own there, so a later rendering reuses it.
  void ReservePlane(const std::shared_ptr<TPsdPlaneArena>& arena);

 private:
  int64_t RowsBound(int64_t available) const;
  void DecodeRaw(TFileStreamBuf& reader, int64_t pos, int64_t available);
  void DecodePackBits(TFileStreamBuf& reader, int64_t pos, int64_t available);
};

class TPsdFileChannels : public TPsdOwnedList<TPsdFileChannel> {
 public:
  TPsdFileChannel* GetItems(int index) const { return (*this)[index]; }
  // Largest width and height among the colour channels (ids 0..2).
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  int IndexOfColorType(TPsdFileColorType type) const;
};

class TPsdFileBlend {
 public:
  int32_t FSource = 0;
  int32_t FAddress = 0;
};

class TPsdFileBlends : public TPsdOwnedList<TPsdFileBlend> {
 public:
  TPsdFileBlend* GetItems(int index) const { return (*this)[index]; }
};

// Picture rows [Begin, End).
struct TRowRange {
  int Begin = 0;
  int End = INT32_MAX;
};

// For a band of picture rows, cut into blocks of kBlock pixels, the top-most
// layer whose opaque pixels replace a whole block: the layers below it need
// not draw there, the picture being the same. Layers are numbered from 1 in
// drawing order; 0 is no layer.
class TPsdCover {
 public:
  static constexpr int kBlock = 16;
  // No block covered in `rows` of a picture `width` pixels wide.
  void Reset(int width, TRowRange rows);
  uint16_t* Row(int y) { return FLayers.data() + static_cast<size_t>(y - FRows.Begin) * FBlocks; }

 private:
  std::vector<uint16_t> FLayers;
  size_t FBlocks = 0;
  TRowRange FRows;
};

// One pass of a layer over a band of rows. With a cover, the blocks covered
// by a layer above are left out; a marking pass, made top-down before the
// drawing passes, draws nothing and records the blocks the layer covers.
struct TDrawPass {
  TRowRange Rows;
  TPsdCover* Cover = nullptr;
  uint16_t Layer = 0;
  bool Marking = false;
  // Picture columns [Left, Right); only for layers whose rows are independent.
  int Left = 0, Right = INT32_MAX;
};

class TPsdFileLayer {
 public:
  int32_t FChannelCount = 0;
  TPsdFileChannels FChannels;
  int32_t FTransParent = 255;
  int32_t FClipping = 0;
  int32_t FFlag = 0;
  TPsdFileBlends FBlends;
  TPsdFileBlend FBlendGlay;
  std::string FNameShifJis;  // bytes in code page 932
  std::string FNameUnicode;  // UTF-8; empty when the record has no Unicode name
  int32_t FLayerType = 0;
  int32_t FProtectFlag = 0;
  TPSDImage* FOwner = nullptr;
  TPsdFileBlandType FBlendMode = btNil;
  std::string FAnmText, FAnmGroup, FAnmGroup2;
  TPsdFileTree* FTree = nullptr;
  bool FImageLoaded = false;
  int32_t FIndex = 0;

  std::string GetName() const;
  void SetName(const std::string& name);
  // Sets the record's own name (code page 932 bytes).
  void SetNameShifJis(const std::string& bytes);
  std::string Name() const { return GetName(); }
  bool GetVisible() const { return (FFlag & 2) == 0; }
  bool Visible() const { return GetVisible(); }
  bool TreeVisible() const;
  void SetTreeVisible(bool value);

  // Reads the record (rectangle and channel list) and its blend and extra
  // blocks; `sectionEnd` bounds every length.
  void ReadRecord(TFileStreamBuf& reader, int64_t sectionEnd);
  void ReadExtraBlocks(TFileStreamBuf& reader, int64_t sectionEnd);

  // Decodes the planes once.
  void LoadFromBitmap(TFileStreamBuf& reader);
  // The same, opening the owner's file; nothing when it does not exist.
  void LoadImage();
  // The memory of the planes LoadFromBitmap will decode (see ReservePlane).
  int64_t PlaneBytes();
  void ReservePlanes(const std::shared_ptr<TPsdPlaneArena>& arena);
  // Takes the planes another picture of the same file decoded (`fileKey`
  // from TPsdPlaneCache); false when there are none.
  bool AdoptPlanes(const std::string& fileKey);
  // Offers the decoded planes to the other pictures of the file.
  void SharePlanes(const std::string& fileKey) const;

  // Draws the layer (the part in the pass's rows) into the picture with the
  // owner's bitmap blend table.
  void DrawBitmap(Bitmap& picture, int left, int top, const TDrawPass& pass);
  // Draws the layer (the part in the pass's rows) into an RGBA buffer of
  // width x height with the owner's buffer blend table.
  void DrawAviUtlFilter(uint8_t* destBuffer, int width, int height, int left, int top, const TDrawPass& pass);
  // Each row's pixels come from that row's bytes alone: every plane that
  // takes part covers the layer, so no byte carries over from a pixel before.
  // Such a layer can be drawn in bands of rows.
  bool RowsIndependent() const;
  // The layer alone in a bitmap of its own size; false for a layer without
  // channels or with five channels (one of them a mask).
  bool ImageToBitmap(Bitmap& bitmap);

 private:
  int64_t ReadBlendRecord(TFileStreamBuf& reader, TPsdFileBlandType mode, int64_t sectionEnd);
  void ReadMaskData(TFileStreamBuf& reader, int64_t sectionEnd);
  void ReadBlendingRanges(TFileStreamBuf& reader, int64_t sectionEnd);
  int UsedChannels() const;
  template <class Emit>
  void WalkRows(int pictureWidth, int pictureHeight, int left, int top, const TDrawPass& pass, Emit emit);
  // Runs draw(y, x, row, begin, end, opaque) over the runs of the pass's rows
  // to draw, or marks the cover in a marking pass.
  template <class Draw>
  void DrawRuns(int pictureWidth, int pictureHeight, int left, int top, const TDrawPass& pass, bool opaqueReplaces,
                Draw draw);
  // FNameShifJis decoded, on first use (most records also carry "luni").
  mutable std::string FNameAnsi;
  mutable bool FNameAnsiDecoded = false;
};

class TPsdFileLayers : public TPsdOwnedList<TPsdFileLayer> {
 public:
  TPsdFileLayer* GetLayers(int index) const { return (*this)[index]; }
  int IndexOfAnmText(const std::string& anmText) const;
};

// Limits on pictures and layers read from files.
inline constexpr int64_t kPsdMaxSide = 30000;
// Throws EPSDError "<subject><w> x <h> pixels is too large (...)" for a
// picture or layer beyond the limits.
void CheckPsdSize(const std::string& subject, int64_t width, int64_t height);

// A bitmap row as 0xAARRGGBB pixels (the bitmap's bytes are blue, green,
// red, alpha).
inline uint32_t* PixelRow(Bitmap& bitmap, int y) { return reinterpret_cast<uint32_t*>(bitmap.Scanline(y)); }
// Resizes and fills in one step, writing each pixel once.
inline void ResetBitmap(Bitmap& bitmap, int width, int height, uint32_t fill) { bitmap.Reset(width, height, fill); }

}  // namespace p2
