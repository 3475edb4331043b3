/*
 * Parses one PSD layer record and then decodes and draws its channel planes. ReadRecord reads the
 * rectangle and channel list. ReadExtraBlocks then reads the blend record (mask data, blending
 * ranges, Pascal name) and the tagged blocks after it, with every length bounded by the section or
 * record end. LoadImage decodes planes lazily: it first adopts planes another picture of the same
 * file key left in TPsdPlaneCache, and otherwise opens the owner's file, decodes each channel and
 * offers the result back. WalkRows turns the planes into clipped per-role byte rows, which
 * DrawBitmap and DrawAviUtlFilter pass to DrawRuns with the owner's blend table, using
 * thread_local scratch rows kept between layers.
 */
#include "character/PsdFileLayer.h"

#include <algorithm>
#include <vector>

#include "character/PSDImage.h"
#include "character/PsdBandDraw.h"
#include "character/PsdFileTree.h"
#include "character/PsdPlaneCache.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// Channel id -2 read as unsigned 16 bits: the channel whose rectangle and flags the layer mask
// data describes.
constexpr uint32_t kChannelMask = 65534;
// Bytes no plane provides: a layer without an alpha plane is opaque.
constexpr uint32_t kUnsetPixel = 0xFF000000u;

// Only moves forward, so a reader already past `target` stays where it is and no bytes are read
// twice.
void SeekForward(TFileStreamBuf& reader, int64_t target) {
  if (target > reader.Position()) reader.Seek(target);
}

// Prefix of every error message here, e.g. "Layer 3".
std::string LayerText(const TPsdFileLayer& layer) { return "Layer " + std::to_string(layer.FIndex); }

// Reads a length field that must end by `end`, labelling it for the reader's messages as "Layer
// <n>: <what>" within "its record".
int64_t ReadLength(TFileStreamBuf& reader, int64_t end, const TPsdFileLayer& layer, const char* what) {
  return reader.ReadLength(end, LayerText(layer) + ": " + what, "its record");
}

// Widths are computed in 64 bits, so int32 coordinates cannot overflow. Negative extents are
// refused first with all four coordinates in the message; e.g. left 10, right 5 gives width -5.
// The size limits come after.
void CheckRectangle(const TPsdFileLayer& layer, int64_t top, int64_t left, int64_t bottom, int64_t right) {
  const int64_t width = right - left, height = bottom - top;
  if (width < 0 || height < 0)
    throw EPSDError(LayerText(layer) + ": invalid rectangle " + std::to_string(left) + "," + std::to_string(top) +
                    " - " + std::to_string(right) + "," + std::to_string(bottom));
  CheckPsdSize(LayerText(layer) + ": ", width, height);
}

// Reinterprets the unsigned read as two's complement, so 0xFFFFFFF6 becomes -10 and rectangles may
// start left of or above the picture.
int32_t ReadSigned32(TFileStreamBuf& reader) { return static_cast<int32_t>(reader.ReadBin(4)); }

// Work rows of the drawing thread, kept from one layer to the next.
struct TRowScratch {
  // Pixels holds an interleaved layer row for blending, Dest a converted destination row for the
  // filter path, and Bytes the four role rows assembled when rows are not independent.
  std::vector<uint32_t> Pixels, Dest;
  std::vector<uint8_t> Bytes[4];
};

TRowScratch& Scratch() {
  // One set per thread, so concurrent drawing threads never share buffers; vectors only grow,
  // keeping their capacity for later layers.
  thread_local TRowScratch scratch;
  return scratch;
}

// A row of `value` bytes as wide as any layer, for roles no plane gives.
const uint8_t* ConstantRow(uint8_t value) {
  // Built once at the widest allowed side, so any clipped layer row (at most kPsdMaxSide bytes)
  // can point into it without copying.
  static const std::vector<uint8_t> zeros(kPsdMaxSide, 0), full(kPsdMaxSide, 0xFF);
  return value ? full.data() : zeros.data();
}

}  // namespace

// Sides are checked before area, so the message names the first limit passed: 30001 x 1 reports
// "at most 30000 pixels a side". The area is only computed once both sides are within 30000.
void CheckPsdSize(const std::string& subject, int64_t width, int64_t height) {
  std::string limit;
  if (width > kPsdMaxSide || height > kPsdMaxSide)
    limit = "at most " + std::to_string(kPsdMaxSide) + " pixels a side";
  else if (width * height > Bitmap::kMaxPixels)
    limit = "at most " + std::to_string(Bitmap::kMaxPixels) + " pixels in all";
  else
    return;
  throw EPSDError(subject + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large (" + limit +
                  ")");
}

// Linear search returning the first layer whose FAnmText matches, or -1.
int TPsdFileLayers::IndexOfAnmText(const std::string& anmText) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->FAnmText == anmText) return i;
  return -1;
}

// ---- names and visibility ----

std::string TPsdFileLayer::GetName() const {
  // A Unicode name from a "luni" block or SetName wins; otherwise the code page 932 bytes are
  // decoded once and cached in the mutable fields.
  if (!FNameUnicode.empty()) return FNameUnicode;
  if (!FNameAnsiDecoded) {
    // Bytes below 0x80 are the same in both encodings, so a pure ASCII name is used as is.
    const bool ascii = std::all_of(FNameShifJis.begin(), FNameShifJis.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    FNameAnsi = ascii ? FNameShifJis : Cp932ToUtf8(FNameShifJis);
    FNameAnsiDecoded = true;
  }
  return FNameAnsi;
}

void TPsdFileLayer::SetName(const std::string& name) { FNameUnicode = name; }

void TPsdFileLayer::SetNameShifJis(const std::string& bytes) {
  FNameShifJis = bytes;
  // Clearing the flag makes the next GetName decode the new bytes.
  FNameAnsiDecoded = false;
}

// A layer without a tree node counts as hidden, and setting its visibility does nothing.
bool TPsdFileLayer::TreeVisible() const { return FTree && FTree->FVisible; }

void TPsdFileLayer::SetTreeVisible(bool value) {
  if (FTree) FTree->SetVisible(value);
}

// ---- record ----

void TPsdFileLayer::ReadRecord(TFileStreamBuf& reader, int64_t sectionEnd) {
  // 18 bytes cover the four 32-bit coordinates and the 2-byte channel count, checked before any of
  // them is read.
  if (sectionEnd - reader.Position() < 18) throw EPSDError(LayerText(*this) + ": record exceeds the layer section");
  const int32_t top = ReadSigned32(reader), left = ReadSigned32(reader);
  const int32_t bottom = ReadSigned32(reader), right = ReadSigned32(reader);
  CheckRectangle(*this, top, left, bottom, right);
  FChannelCount = static_cast<int32_t>(reader.ReadBin(2));
  // Each channel entry takes 6 bytes (2-byte id, 4-byte length), so a count the rest of the
  // section cannot hold is refused before anything is allocated; e.g. 1000 channels need 6000
  // bytes.
  if (int64_t{FChannelCount} * 6 > sectionEnd - reader.Position())
    throw EPSDError(LayerText(*this) + ": " + std::to_string(FChannelCount) +
                    " channels are more than its record can hold");
  // Cleared so that reading a record again replaces the list instead of appending to it.
  FChannels.Clear();
  for (int i = 0; i < FChannelCount; ++i) {
    TPsdFileChannel* channel = FChannels.Add();
    channel->FMode = static_cast<int32_t>(reader.ReadBin(2));
    const uint32_t length = reader.ReadBin(4);
    // Keeps FImageLength non-negative as an int32.
    if (length > static_cast<uint32_t>(INT32_MAX))
      throw EPSDError(LayerText(*this) + ": channel data length " + std::to_string(length) + " is too large");
    channel->FImageLength = static_cast<int32_t>(length);
    channel->FColorType = ChannelIdToColorType(channel->FMode);
    // Every channel starts with the layer's rectangle; ReadMaskData later replaces it for the mask
    // channel.
    channel->FTop = top;
    channel->FLeft = left;
    channel->FBottom = bottom;
    channel->FRight = right;
  }
}

void TPsdFileLayer::ReadExtraBlocks(TFileStreamBuf& reader, int64_t sectionEnd) {
  // `end` starts one byte ahead only so the loop runs once; the blend record then returns the
  // record's real end, which bounds every later block.
  int64_t end = reader.Position() + 1;
  bool first = true;
  while (reader.Position() < end) {
    const int64_t limit = first ? sectionEnd : end;
    // A block without the "8BIM" signature, or with fewer than 8 bytes before the bound, ends the
    // loop.
    if (limit - reader.Position() < 8 || reader.ReadStr(4) != "8BIM") break;
    const std::string key = reader.ReadStr(4);
    if (first) {
      // The blend block always comes first; an unknown key there draws as normal.
      first = false;
      end = ReadBlendRecord(reader, BlendKeyToType(key), sectionEnd);
      continue;
    }
    const int64_t length = ReadLength(reader, end, *this, key.c_str());
    const int64_t blockEnd = reader.Position() + length;
    if (key == "luni") {
      // Steps back over the 4-byte length, so the Unicode reader starts at the block's length
      // field.
      reader.Seek(reader.Position() - 4);
      FNameUnicode = reader.ReadStrUnicodeSizeLenData();
    } else if (key == "lsct") {
      // A "lsct" block shorter than 4 bytes leaves FLayerType unchanged.
      if (length >= 4) FLayerType = static_cast<int32_t>(reader.ReadBin(4));
    }
    // Skips whatever part of the block was not read.
    SeekForward(reader, blockEnd);
  }
  // Whatever happened inside, the next record starts at the end of this one.
  if (!first) SeekForward(reader, end);
}

// Reads opacity, clipping, flags and a filler byte, then the extra data length that fixes the
// record's end. Mask data and blending ranges each seek to their own end before the name is read.
// The end is returned to ReadExtraBlocks.
int64_t TPsdFileLayer::ReadBlendRecord(TFileStreamBuf& reader, TPsdFileBlandType mode, int64_t sectionEnd) {
  FBlendMode = mode;
  // Four single bytes plus the 4-byte extra length.
  if (sectionEnd - reader.Position() < 8) throw EPSDError(LayerText(*this) + ": record exceeds the layer section");
  FTransParent = reader.ReadByte();
  FClipping = reader.ReadByte();
  FFlag = reader.ReadByte();
  reader.ReadDumy(1);
  const int64_t extraLength = ReadLength(reader, sectionEnd, *this, "extra data");
  const int64_t end = reader.Position() + extraLength;
  ReadMaskData(reader, end);
  ReadBlendingRanges(reader, end);
  if (reader.Position() >= end) throw EPSDError(LayerText(*this) + ": the name exceeds its record");
  const int nameLength = reader.ReadByte();
  // Pads the length byte plus name to a multiple of 4: name length 5 gives (5 + 1) % 4 = 2, so
  // padding 2; name length 3 gives padding 0.
  const int padding = (nameLength + 1) % 4 == 0 ? 0 : 4 - (nameLength + 1) % 4;
  if (nameLength + padding > end - reader.Position())
    throw EPSDError(LayerText(*this) + ": the name exceeds its record");
  SetNameShifJis(reader.ReadStrPascal(nameLength));
  return end;
}

void TPsdFileLayer::ReadMaskData(TFileStreamBuf& reader, int64_t end) {
  const int64_t length = ReadLength(reader, end, *this, "layer mask data");
  const int64_t dataEnd = reader.Position() + length;
  // Shorter data carries no rectangle and is just skipped. Without a mask channel, the values go
  // into the local `dropped` so the bytes are still consumed. Only a real mask channel's rectangle
  // is checked. Length 20 adds one mask byte and 36 or more a second flag pair and a second
  // rectangle; any other length past 18 reads just the first 18 bytes.
  if (length >= 18) {
    TPsdFileChannel dropped;
    TPsdFileChannel* channel = &dropped;
    for (const auto& c : FChannels)
      if (static_cast<uint32_t>(c->FMode) == kChannelMask) {
        channel = c.get();
        break;
      }
    const int32_t top = ReadSigned32(reader), left = ReadSigned32(reader);
    const int32_t bottom = ReadSigned32(reader), right = ReadSigned32(reader);
    if (channel != &dropped) CheckRectangle(*this, top, left, bottom, right);
    channel->FTop = top;
    channel->FLeft = left;
    channel->FBottom = bottom;
    channel->FRight = right;
    channel->FDefaultColor = reader.ReadByte();
    channel->FFlag = reader.ReadByte();
    if (length == 20) {
      channel->FMask = reader.ReadByte();
    } else if (length >= 36) {
      channel->FFlag2 = reader.ReadByte();
      channel->FMask2 = reader.ReadByte();
      channel->FRectTop = ReadSigned32(reader);
      channel->FRectLeft = ReadSigned32(reader);
      channel->FRectBottom = ReadSigned32(reader);
      channel->FRectRight = ReadSigned32(reader);
    }
  }
  // Always continues at the data's stated end, whatever was read.
  reader.Seek(dataEnd);
}

void TPsdFileLayer::ReadBlendingRanges(TFileStreamBuf& reader, int64_t end) {
  const int64_t length = ReadLength(reader, end, *this, "blending ranges");
  const int64_t rangesEnd = reader.Position() + length;
  FBlends.Clear();
  // Each 8-byte pair is one range: the first goes to FBlendGlay, the rest are appended to FBlends.
  // A trailing partial pair is skipped by the seek; e.g. length 20 gives 2 ranges and 4 skipped
  // bytes.
  for (int64_t i = 0; i < length / 8; ++i) {
    TPsdFileBlend* blend = i == 0 ? &FBlendGlay : FBlends.Add();
    blend->FSource = static_cast<int32_t>(reader.ReadBin(4));
    blend->FAddress = static_cast<int32_t>(reader.ReadBin(4));
  }
  reader.Seek(rangesEnd);
}

// ---- decoding ----

int64_t TPsdFileLayer::PlaneBytes() {
  // A loaded layer has nothing left to decode, so it needs no memory.
  if (FImageLoaded) return 0;
  int64_t bytes = 0;
  for (const auto& channel : FChannels) bytes += channel->PlaneBytes();
  return bytes;
}

void TPsdFileLayer::ReservePlanes(const std::shared_ptr<TPsdPlaneArena>& arena) {
  if (FImageLoaded) return;
  for (const auto& channel : FChannels) channel->ReservePlane(arena);
}

void TPsdFileLayer::LoadFromBitmap(TFileStreamBuf& reader) {
  if (FImageLoaded) return;
  for (const auto& channel : FChannels) channel->ReadImage(reader);
  // Set after every channel is decoded, so further calls do nothing.
  FImageLoaded = true;
}

void TPsdFileLayer::LoadImage() {
  // Without an owner or an existing file, the layer stays unloaded and a later call tries again.
  if (FImageLoaded || !FOwner) return;
  std::error_code error;
  if (FOwner->FileName().empty() || !fs::exists(FOwner->FileName(), error)) return;
  // Planes already decoded for the same file key save opening and decoding the file.
  if (AdoptPlanes(FOwner->FileKey())) return;
  TFileStreamBuf reader(FOwner->FileName());
  LoadFromBitmap(reader);
  SharePlanes(FOwner->FileKey());
}

bool TPsdFileLayer::AdoptPlanes(const std::string& fileKey) {
  if (FImageLoaded) return true;
  std::vector<TPsdPlane> planes;
  // A cache entry is matched to channels by index, so an entry with a different plane count counts
  // as a miss.
  if (!TPsdPlaneCache::Find(fileKey, FIndex, planes) || planes.size() != static_cast<size_t>(FChannels.Count()))
    return false;
  for (int c = 0; c < FChannels.Count(); ++c) {
    TPsdFileChannel& channel = *FChannels[c];
    // Adopted planes get the channel rectangle's size, clamped at zero for an empty rectangle.
    channel.FPlaneWidth = std::max(0, channel.GetWidth());
    channel.FPlaneHeight = std::max(0, channel.GetHeight());
    channel.FImage = std::move(planes[static_cast<size_t>(c)]);
  }
  FImageLoaded = true;
  return true;
}

void TPsdFileLayer::SharePlanes(const std::string& fileKey) const {
  if (!FImageLoaded) return;
  std::vector<TPsdPlane> planes;
  // Collected in channel order, the order AdoptPlanes assigns them back by index.
  for (const auto& channel : FChannels) planes.push_back(channel->FImage);
  TPsdPlaneCache::Add(fileKey, FIndex, planes);
}

// ---- drawing ----

// Channels after the last colour or alpha plane add nothing.
int TPsdFileLayer::UsedChannels() const {
  // One past the last channel with a colour or alpha role; e.g. roles [R, G, B, mask] give 3 and
  // [mask, alpha] give 2. Channels in between without a role are still counted.
  int used = 0;
  for (int c = 0; c < FChannels.Count(); ++c)
    if (RoleShift(FChannels[c]->FColorType) >= 0) used = c + 1;
  return used;
}

bool TPsdFileLayer::RowsIndependent() const {
  // Each used plane is compared with the widest and tallest colour channel; an alpha plane of 90
  // rows under colour planes of 100 makes the layer row-dependent.
  const int32_t width = FChannels.GetWidth(), height = FChannels.GetHeight();
  const int used = UsedChannels();
  for (int c = 0; c < used; ++c) {
    const TPsdFileChannel& channel = *FChannels[c];
    if (channel.FPlaneWidth < width || channel.FPlaneHeight < height) return false;
  }
  return true;
}

// Hands the layer's bytes row by row for the part of the layer inside the
// pass's rows and columns of a pictureWidth x pictureHeight picture at
// (left, top): emit(y, x, row) per row, x the picture column of the row's
// first byte.
template <class Emit>
void TPsdFileLayer::WalkRows(int pictureWidth, int pictureHeight, int left, int top, const TDrawPass& pass, Emit emit) {
  const TRowRange rows = pass.Rows;
  const int64_t width = FChannels.GetWidth(), height = FChannels.GetHeight();
  // Pass rows are clipped to the picture, then turned into layer rows i, where layer row i lies on
  // picture row top + i. E.g. top -5, rows 0..10 and height 100 give i0 = 5, i1 = 15.
  const int64_t firstRow = std::max<int64_t>(0, rows.Begin), endRow = std::min<int64_t>(pictureHeight, rows.End);
  const int64_t i0 = std::max<int64_t>(0, firstRow - top), i1 = std::min<int64_t>(height, endRow - top);
  // Columns left of picture column 0 or of the pass are cut; e.g. left -3 with pass.Left 0 gives
  // j0 = 3.
  const int64_t j0 = std::max<int64_t>({0, -int64_t{left}, int64_t{pass.Left} - left});
  const int64_t j1 = std::min<int64_t>({width, int64_t{pictureWidth} - left, int64_t{pass.Right} - left});
  if (i0 >= i1 || j0 >= j1) return;
  const int used = UsedChannels();
  // One row descriptor of j1 - j0 bytes is reused for every row emitted; only its byte pointers
  // change.
  TLayerRow row{{}, static_cast<size_t>(j1 - j0)};
  if (RowsIndependent()) {
    // Each byte comes from the last plane of its role (or keeps its unset
    // value), read where it lies.
    const TPsdFileChannel* roles[4] = {};
    for (int c = 0; c < used; ++c) {
      const int shift = RoleShift(FChannels[c]->FColorType);
      // shift / 8 turns the byte position in 0xAARRGGBB into index 0 (blue) to 3 (alpha); a later
      // channel of the same role replaces an earlier one.
      if (shift >= 0) roles[shift / 8] = FChannels[c];
    }
    for (int64_t i = i0; i < i1; ++i) {
      for (int k = 0; k < 4; ++k) {
        // A plane that has no row i falls back to a constant row: 0 when the role has a plane,
        // otherwise the unset byte. For alpha that is 0xFF000000 >> 24 = 0xFF, so the layer draws
        // opaque.
        const uint8_t* plane = roles[k] ? roles[k]->FImage.Row(i) : nullptr;
        row.Bytes[k] =
            plane ? plane + j0 : ConstantRow(roles[k] ? uint8_t{0} : static_cast<uint8_t>(kUnsetPixel >> (8 * k)));
      }
      emit(static_cast<int>(top + i), static_cast<int>(left + j0), row);
    }
    return;
  }
  // A plane that does not reach a pixel ends its assembly there; bytes not
  // set keep the previous pixel's value.
  TRowScratch& scratch = Scratch();
  // The scratch rows are sized to the clipped width and rewritten for each row, so emit must use a
  // row before the next one is built.
  for (int k = 0; k < 4; ++k) {
    scratch.Bytes[k].resize(row.Count);
    row.Bytes[k] = scratch.Bytes[k].data();
  }
  // `carry` starts as the unset pixel once per walk and runs on across pixels and rows, so a short
  // plane leaves the bytes of the last pixel it reached.
  uint32_t carry = kUnsetPixel;
  for (int64_t i = i0; i < i1; ++i) {
    for (int64_t j = j0; j < j1; ++j) {
      for (int c = 0; c < used; ++c) {
        const TPsdFileChannel& channel = *FChannels[c];
        // `break`, not `continue`: the first plane that does not reach (i, j) stops the assembly,
        // so later channels are not read for that pixel either.
        if (i >= channel.FPlaneHeight || j >= channel.FPlaneWidth) break;
        const int shift = RoleShift(channel.FColorType);
        if (shift < 0) continue;
        // Planes are row-major with FPlaneWidth bytes a row.
        const uint32_t value = channel.FImage[static_cast<size_t>(i * channel.FPlaneWidth + j)];
        // Replaces just this role's byte; e.g. red 0x80 at shift 16 turns 0xFF000000 into
        // 0xFF800000.
        carry = (carry & ~(0xFFu << shift)) | (value << shift);
      }
      for (int k = 0; k < 4; ++k)
        scratch.Bytes[k][static_cast<size_t>(j - j0)] = static_cast<uint8_t>(carry >> (8 * k));
    }
    emit(static_cast<int>(top + i), static_cast<int>(left + j0), row);
  }
}

void TPsdFileLayer::DrawBitmap(Bitmap& picture, int left, int top, const TDrawPass& pass) {
  // The owner's table is indexed by blend mode; a layer without an owner draws with the normal
  // blend.
  const TBlendFunc blend = FOwner ? FOwner->BlendModeBMPFuncs()[static_cast<size_t>(FBlendMode)] : BlendNormal();
  std::vector<uint32_t>& pixels = Scratch().Pixels;
  // Grown to the picture width only, never shrunk, since a run spans at most one picture row.
  if (pixels.size() < static_cast<size_t>(picture.Width())) pixels.resize(static_cast<size_t>(picture.Width()));
  // Wraps WalkRows so DrawRuns can supply its own emit callback.
  const auto walk = [&](auto emit) { WalkRows(picture.Width(), picture.Height(), left, top, pass, emit); };
  DrawRuns(pass, blend.OpaqueReplaces, walk,
           [&](int y, int x, const TLayerRow& row, size_t begin, size_t end, bool opaque) {
             uint32_t* dest = PixelRow(picture, y) + x;
             // An opaque run under a blend where opaque replaces is interleaved straight into the
             // picture, with no blending.
             if (opaque && blend.OpaqueReplaces) {
               Interleave(row, begin, end, dest + begin);
               return;
             }
             // Otherwise the run is interleaved into scratch and blended onto the picture starting
             // at `begin`.
             Interleave(row, begin, end, pixels.data());
             blend.Row(pixels.data(), dest + begin, static_cast<int>(end - begin));
           });
}

void TPsdFileLayer::DrawAviUtlFilter(uint8_t* destBuffer, int width, int height, int left, int top,
                                     const TDrawPass& pass) {
  // A null buffer draws nothing.
  if (!destBuffer) return;
  const TBlendFunc blend = FOwner ? FOwner->BlendModeFilterFuncs()[static_cast<size_t>(FBlendMode)] : BlendNormal();
  TRowScratch& scratch = Scratch();
  if (scratch.Pixels.size() < static_cast<size_t>(width)) scratch.Pixels.resize(static_cast<size_t>(width));
  if (scratch.Dest.size() < static_cast<size_t>(width)) scratch.Dest.resize(static_cast<size_t>(width));
  uint32_t* pixels = scratch.Pixels.data();
  uint32_t* dest = scratch.Dest.data();
  const auto walk = [&](auto emit) { WalkRows(width, height, left, top, pass, emit); };
  DrawRuns(pass, blend.OpaqueReplaces, walk,
           [&](int y, int x, const TLayerRow& row, size_t begin, size_t end, bool opaque) {
             // Pixel index of the row's first byte, computed in size_t so large buffers do not
             // overflow int; each pixel takes 4 bytes.
             const size_t first = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
             uint8_t* out = destBuffer + (first + begin) * 4;
             if (opaque && blend.OpaqueReplaces) {
               InterleaveRgba(row, begin, end, out);
               return;
             }
             const size_t count = end - begin;
             Interleave(row, begin, end, pixels);
             for (size_t k = 0; k < count; ++k) {
               const uint8_t* p = out + 4 * k;
               // Buffer bytes R, G, B, A become 0xAARRGGBB for the blend; bytes [10, 20, 30, 40]
               // give 0x280A141E. The loop below writes them back in the same order.
               dest[k] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
             }
             blend.Row(pixels, dest, static_cast<int>(count));
             for (size_t k = 0; k < count; ++k) {
               uint8_t* p = out + 4 * k;
               const uint32_t v = dest[k];
               p[0] = static_cast<uint8_t>(v >> 16);
               p[1] = static_cast<uint8_t>(v >> 8);
               p[2] = static_cast<uint8_t>(v);
               p[3] = static_cast<uint8_t>(v >> 24);
             }
           });
}

bool TPsdFileLayer::ImageToBitmap(Bitmap& bitmap) {
  if (FChannels.Count() == 0 || FChannels.Count() == 5) return false;
  LoadImage();
  // The bitmap is always reset to the colour channels' largest width and height, filled with
  // kPsdBackground, even when false follows.
  ResetBitmap(bitmap, FChannels.GetWidth(), FChannels.GetHeight(), kPsdBackground);
  // A zero-height layer has no rows to draw.
  if (FChannels.GetHeight() == 0) return false;
  DrawBitmap(bitmap, 0, 0, TDrawPass{});
  return true;
}

}  // namespace p2
