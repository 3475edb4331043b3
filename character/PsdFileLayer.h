#pragma once
// One layer record of a PSD: its channels (with the position of their picture
// data in the file and, once decoded, their planes), blend mode, flags, names
// and layer paths. Planes are decoded only when the layer is drawn.

#include <cstdint>
#include <memory>
#include <string>

#include "character/FileStreamBuf.h"
#include "character/PSDBlend.h"
#include "character/PsdFileChannel.h"
#include "character/PsdOwnedList.h"
#include "character/PsdPlaneArena.h"
#include "foundation/Bitmap.h"

namespace p2 {

class TPSDImage;
class TPsdFileTree;
struct TDrawPass;

class TPsdFileBlend {
 public:
  int32_t FSource = 0;
  int32_t FAddress = 0;
};

class TPsdFileBlends : public TPsdOwnedList<TPsdFileBlend> {
 public:
  TPsdFileBlend* GetItems(int index) const { return (*this)[index]; }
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
// picture or layer beyond the limits, naming the limit it passes.
void CheckPsdSize(const std::string& subject, int64_t width, int64_t height);

}  // namespace p2
