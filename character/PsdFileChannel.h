#pragma once
// The channels of a layer record: where each one's picture data lies in the
// file and, once decoded, its plane.

#include <cstdint>
#include <memory>

#include "character/FileStreamBuf.h"
#include "character/PsdOwnedList.h"
#include "character/PsdPlane.h"
#include "character/PsdPlaneArena.h"

namespace p2 {

enum TPsdFileColorType : int { ctNil, ctR, ctG, ctB, ctAlpha, ctMask };

// The role of a channel id read as unsigned 16 bits (65535 = -1, 65534 = -2).
TPsdFileColorType ChannelIdToColorType(int mode);
// The byte position of a channel role inside a 0xAARRGGBB pixel; -1 for none.
int RoleShift(TPsdFileColorType type);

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
  // The same before any decoding: the pixels the channel's data can fill (0
  // for a channel no drawing reads).
  int64_t PixelsBound() const;
  // Takes the memory for the plane ahead of ReadImage from `arena`, or
  // memory of its own without one. Planes decoded on other threads then
  // take no memory of their own there, so a later rendering reuses it.
  void ReservePlane(const std::shared_ptr<TPsdPlaneArena>& arena);

 private:
  static int64_t RowsBound(int64_t width, int64_t height, int64_t available);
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

}  // namespace p2
