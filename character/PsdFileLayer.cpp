#include "character/PsdFileLayer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "character/PSDImage.h"
#include "character/PsdFileTree.h"
#include "character/PsdPlaneCache.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

constexpr uint32_t kChannelMask = 65534;
constexpr int kCompressionRaw = 0;
constexpr int kCompressionPackBits = 1;
// Bytes no plane provides: a layer without an alpha plane is opaque.
constexpr uint32_t kUnsetPixel = 0xFF000000u;

void SeekForward(TFileStreamBuf& reader, int64_t target) {
  if (target > reader.Position()) reader.Seek(target);
}

std::string LayerText(const TPsdFileLayer& layer) { return "Layer " + std::to_string(layer.FIndex); }

int64_t ReadLength(TFileStreamBuf& reader, int64_t end, const TPsdFileLayer& layer, const char* what) {
  return reader.ReadLength(end, LayerText(layer) + ": " + what, "its record");
}

void CheckRectangle(const TPsdFileLayer& layer, int64_t top, int64_t left, int64_t bottom, int64_t right) {
  const int64_t width = right - left, height = bottom - top;
  if (width < 0 || height < 0)
    throw EPSDError(LayerText(layer) + ": invalid rectangle " + std::to_string(left) + "," + std::to_string(top) + " - " +
                    std::to_string(right) + "," + std::to_string(bottom));
  CheckPsdSize(LayerText(layer) + ": ", width, height);
}

int32_t ReadSigned32(TFileStreamBuf& reader) { return static_cast<int32_t>(reader.ReadBin(4)); }

// The byte position of a channel role inside a 0xAARRGGBB pixel; -1 for none.
int RoleShift(TPsdFileColorType type) {
  switch (type) {
    case ctR: return 16;
    case ctG: return 8;
    case ctB: return 0;
    case ctAlpha: return 24;
    default: return -1;
  }
}

// PackBits runs are at most 128 bytes and mostly short: copied or filled
// inline they cost less than a library call or a string instruction. Each
// writes exactly [out, out + count) with overlapping 8-byte moves.
inline void Move8(uint8_t* out, const uint8_t* in) { std::memcpy(out, in, 8); }

void CopyShort(uint8_t* out, const uint8_t* in, int count) {
  if (count >= 8) {
    for (int i = 0; i + 8 < count; i += 8) Move8(out + i, in + i);
    Move8(out + count - 8, in + count - 8);
  } else {
    for (int i = 0; i < count; ++i) out[i] = in[i];
  }
}

void FillShort(uint8_t* out, uint8_t value, int count) {
  uint8_t pattern[8];
  std::memset(pattern, value, 8);
  if (count >= 8) {
    for (int i = 0; i + 8 < count; i += 8) Move8(out + i, pattern);
    Move8(out + count - 8, pattern);
  } else {
    for (int i = 0; i < count; ++i) out[i] = value;
  }
}

// Decodes one PackBits row from [data, end) into `row` of `width` bytes;
// returns the count of bytes stored.
int UnpackRow(const uint8_t* data, const uint8_t* end, uint8_t* row, int width) {
  int x = 0;
  while (data < end) {
    const int header = *data++;
    if (header < 128) {
      const int count = static_cast<int>(std::min<int64_t>(header + 1, end - data));
      const int stored = std::clamp(width - x, 0, count);
      CopyShort(row + x, data, stored);
      x += stored;
      data += count;
    } else if (header > 128) {
      if (data >= end) break;
      const uint8_t value = *data++;
      const int stored = std::clamp(width - x, 0, 257 - header);
      FillShort(row + x, value, stored);
      x += stored;
    }
  }
  return x;
}

// One row of a layer's bytes from its first drawn column on: blue, green,
// red and alpha, Count bytes each.
struct TLayerRow {
  const uint8_t* Bytes[4];
  size_t Count;
};

// Work rows of the drawing thread, kept from one layer to the next.
struct TRowScratch {
  std::vector<uint32_t> Pixels, Dest;
  std::vector<uint8_t> Bytes[4];
};

TRowScratch& Scratch() {
  thread_local TRowScratch scratch;
  return scratch;
}

// A row of `value` bytes as wide as any layer, for roles no plane gives.
const uint8_t* ConstantRow(uint8_t value) {
  static const std::vector<uint8_t> zeros(kPsdMaxSide, 0), full(kPsdMaxSide, 0xFF);
  return value ? full.data() : zeros.data();
}

// The end of the run of `value` bytes that starts at `begin`, eight bytes at
// a time.
size_t RunEnd(const uint8_t* bytes, size_t begin, size_t end, uint8_t value) {
  const uint64_t pattern = 0x0101010101010101ull * value;
  size_t j = begin;
  for (uint64_t word; j + 8 <= end; j += 8) {
    std::memcpy(&word, bytes + j, 8);
    if (word == pattern) continue;
    if constexpr (std::endian::native != std::endian::little) break;
    return j + static_cast<size_t>(std::countr_zero(word ^ pattern)) / 8;
  }
  while (j < end && bytes[j] == value) ++j;
  return j;
}

// Transparent or opaque runs shorter than this are drawn with the pixels
// around them: a run costs more than a pixel.
constexpr size_t kMinRun = 16;

// Calls run(begin, end, opaque) over the row's pixels [from, to) left to
// right, leaving out long transparent runs (no blend changes the picture
// there). A run is either all opaque or mixed.
template <class Run>
void ForEachRun(const TLayerRow& row, size_t from, size_t to, Run run) {
  const uint8_t* alpha = row.Bytes[3];
  size_t j = from;
  while (j < to) {
    const uint8_t a = alpha[j];
    if (a == 0 || a == 255) {
      const size_t k = RunEnd(alpha, j, to, a);
      if (k - j >= kMinRun) {
        if (a == 255) run(j, k, true);
        j = k;
        continue;
      }
    }
    size_t k = j + 1;
    while (k < to) {
      const uint8_t b = alpha[k];
      if (b != 0 && b != 255) {
        ++k;
        continue;
      }
      const size_t e = RunEnd(alpha, k, to, b);
      if (e - k >= kMinRun) break;
      k = e;
    }
    run(j, k, false);
    j = k;
  }
}

// Calls shown(begin, end) over the parts of a row of `count` pixels from
// picture column x whose blocks no layer above `layer` covers.
template <class Shown>
void ForEachShown(const uint16_t* cover, uint16_t layer, int x, size_t count, Shown shown) {
  if (!cover) {
    shown(size_t{0}, count);
    return;
  }
  constexpr size_t kBlock = TPsdCover::kBlock;
  const size_t first = static_cast<size_t>(x), end = first + count;
  size_t from = first;
  while (from < end) {
    size_t block = from / kBlock;
    while (block * kBlock < end && cover[block] > layer) ++block;
    from = std::max(from, block * kBlock);
    if (from >= end) return;
    while (block * kBlock < end && cover[block] <= layer) ++block;
    const size_t to = std::min(end, block * kBlock);
    shown(from - first, to - first);
    from = to;
  }
}

// Records `layer` for the blocks of a row of `count` alpha bytes from picture
// column x that lie inside it, are opaque and no layer above covers.
void MarkBlocks(uint16_t* cover, uint16_t layer, size_t x, const uint8_t* alpha, size_t count) {
  constexpr size_t kBlock = TPsdCover::kBlock;
  static_assert(kBlock % 8 == 0);
  for (size_t block = (x + kBlock - 1) / kBlock; block < (x + count) / kBlock; ++block) {
    if (cover[block] != 0) continue;
    const uint8_t* bytes = alpha + (block * kBlock - x);
    bool opaque = true;
    for (size_t k = 0; k < kBlock && opaque; k += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + k, 8);
      opaque = word == ~uint64_t{0};
    }
    if (opaque) cover[block] = layer;
  }
}

// Pixels [begin, end) of the row as 0xAARRGGBB into out[0..].
void Interleave(const TLayerRow& row, size_t begin, size_t end, uint32_t* __restrict out) {
  const uint8_t* __restrict b = row.Bytes[0];
  const uint8_t* __restrict g = row.Bytes[1];
  const uint8_t* __restrict r = row.Bytes[2];
  const uint8_t* __restrict a = row.Bytes[3];
  for (size_t j = begin; j < end; ++j)
    out[j - begin] = (uint32_t{a[j]} << 24) | (uint32_t{r[j]} << 16) | (uint32_t{g[j]} << 8) | b[j];
}

// The same as bytes red, green, blue, alpha.
void InterleaveRgba(const TLayerRow& row, size_t begin, size_t end, uint8_t* __restrict out) {
  const uint8_t* __restrict b = row.Bytes[0];
  const uint8_t* __restrict g = row.Bytes[1];
  const uint8_t* __restrict r = row.Bytes[2];
  const uint8_t* __restrict a = row.Bytes[3];
  for (size_t j = begin; j < end; ++j, out += 4) {
    out[0] = r[j];
    out[1] = g[j];
    out[2] = b[j];
    out[3] = a[j];
  }
}

}  // namespace

void CheckPsdSize(const std::string& subject, int64_t width, int64_t height) {
  if (width > kPsdMaxSide || height > kPsdMaxSide || width * height > Bitmap::kMaxPixels)
    throw EPSDError(subject + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large (at most " +
                    std::to_string(kPsdMaxSide) + " x " + std::to_string(kPsdMaxSide) + " and " +
                    std::to_string(Bitmap::kMaxPixels) + " pixels)");
}

TPsdFileColorType ChannelIdToColorType(int mode) {
  switch (mode) {
    case 0: return ctR;
    case 1: return ctG;
    case 2: return ctB;
    case 65535: return ctAlpha;
    case 65534: return ctMask;
    default: return ctNil;
  }
}

// ---- channels ----

// ---- planes ----

void TPsdCover::Reset(int width, TRowRange rows) {
  FBlocks = (static_cast<size_t>(std::max(0, width)) + kBlock - 1) / kBlock;
  FRows = rows;
  FLayers.assign(FBlocks * static_cast<size_t>(std::max(0, rows.End - rows.Begin)), 0);
}

void TPsdPlane::Reserve(int64_t bytes) {
  Place(std::shared_ptr<uint8_t>(new uint8_t[static_cast<size_t>(bytes)], std::default_delete<uint8_t[]>()), bytes);
}

void TPsdPlane::Place(std::shared_ptr<uint8_t> bytes, int64_t capacity) {
  FBytes = std::move(bytes);
  FCapacity = FBytes ? capacity : 0;
  FWidth = FRows = 0;
}

void TPsdPlane::Allocate(int64_t width, int64_t rows) {
  if (FCapacity < width * rows) Reserve(width * rows);
  FWidth = width;
  FRows = rows;
}

void TPsdPlane::clear() {
  FBytes.reset();
  FCapacity = FWidth = FRows = 0;
}

// The most rows `available` bytes of channel data can fill, raw or PackBits
// (at best 128 bytes from 2, after a row table of 2 bytes per row).
int64_t TPsdFileChannel::RowsBound(int64_t available) const {
  const int64_t width = FPlaneWidth, height = FPlaneHeight;
  if (width <= 0 || height <= 0 || available <= 0) return 0;
  const int64_t raw = (available + width - 1) / width;
  const int64_t packed = (available - 2 * height) / (2 * ((width + 127) / 128)) + 1;
  return std::min(height, std::max(raw, packed));
}

int64_t TPsdFileChannel::PlaneBytes() {
  FPlaneWidth = std::max(0, GetWidth());
  FPlaneHeight = std::max(0, GetHeight());
  if (RoleShift(FColorType) < 0) return 0;
  return RowsBound(int64_t{FImageLength} - 2) * FPlaneWidth;
}

void TPsdFileChannel::ReservePlane(const std::shared_ptr<TPsdPlaneArena>& arena) {
  const int64_t bytes = PlaneBytes();
  if (bytes <= 0) return;
  if (std::shared_ptr<uint8_t> room = TPsdPlaneArena::Take(arena, bytes))
    FImage.Place(std::move(room), bytes);
  else
    FImage.Reserve(bytes);
}

void TPsdFileChannel::ReadImage(TFileStreamBuf& reader) {
  FPlaneWidth = std::max(0, GetWidth());
  FPlaneHeight = std::max(0, GetHeight());
  FImage.Allocate(0, 0);
  const int64_t start = FImageAdr;
  const int64_t end = std::min<int64_t>(start + FImageLength, reader.Size());
  reader.Seek(start);
  if (end - start >= 2 && RoleShift(FColorType) >= 0) {
    const int compression = static_cast<int>(reader.ReadBin(2));
    const int64_t available = end - start - 2;
    if (compression == kCompressionRaw)
      DecodeRaw(reader, start + 2, available);
    else if (compression == kCompressionPackBits)
      DecodePackBits(reader, start + 2, available);
  }
  // Nothing stored: the room reserved for the plane goes.
  if (FImage.empty()) FImage.clear();
}

// Rows the data does not reach stay zero (and are not stored).
void TPsdFileChannel::DecodeRaw(TFileStreamBuf& reader, int64_t pos, int64_t available) {
  const int64_t width = FPlaneWidth;
  const int64_t bytes = std::min(available, width * FPlaneHeight);
  if (bytes <= 0) return;
  const int64_t rows = (bytes + width - 1) / width;
  FImage.Allocate(width, rows);
  uint8_t* plane = FImage.MutableRow(0);
  reader.ReadInto(pos, bytes, plane);
  std::memset(plane + bytes, 0, static_cast<size_t>(rows * width - bytes));
}

// A row table of one count per row, then the rows, read row by row. A channel
// shorter than its table promises keeps the rows it holds; the rest stay
// zero.
void TPsdFileChannel::DecodePackBits(TFileStreamBuf& reader, int64_t pos, int64_t available) {
  const int64_t width = FPlaneWidth, height = FPlaneHeight;
  const int64_t countBytes = 2 * height;
  if (width == 0 || available <= countBytes) return;
  std::vector<uint16_t> counts(static_cast<size_t>(height));
  const uint8_t* table = reader.Span(pos, countBytes);
  for (int64_t y = 0; y < height; ++y) counts[static_cast<size_t>(y)] = static_cast<uint16_t>((table[2 * y] << 8) | table[2 * y + 1]);
  const int64_t dataStart = pos + countBytes, dataEnd = pos + available;
  // Rows from the first one that starts past the data on are zero.
  const int64_t budget = RowsBound(available);
  int64_t rows = 0;
  for (int64_t at = dataStart; rows < budget && at < dataEnd; ++rows) at += counts[static_cast<size_t>(rows)];
  if (rows == 0) return;
  FImage.Allocate(width, rows);
  int64_t at = dataStart;
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t length = std::min<int64_t>(counts[static_cast<size_t>(y)], dataEnd - at);
    uint8_t* row = FImage.MutableRow(y);
    int stored = 0;
    if (length > 0) {
      const uint8_t* bytes = reader.Span(at, length);
      stored = UnpackRow(bytes, bytes + length, row, static_cast<int>(width));
    }
    if (stored < width) std::memset(row + stored, 0, static_cast<size_t>(width - stored));
    at += std::max<int64_t>(length, 0);
  }
}

int32_t TPsdFileChannels::GetWidth() const {
  int32_t width = 0;
  for (const auto& c : *this)
    if (c->FMode < 3) width = std::max(width, c->GetWidth());
  return width;
}

int32_t TPsdFileChannels::GetHeight() const {
  int32_t height = 0;
  for (const auto& c : *this)
    if (c->FMode < 3) height = std::max(height, c->GetHeight());
  return height;
}

int TPsdFileChannels::IndexOfColorType(TPsdFileColorType type) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->FColorType == type) return i;
  return -1;
}

int TPsdFileLayers::IndexOfAnmText(const std::string& anmText) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->FAnmText == anmText) return i;
  return -1;
}

// ---- names and visibility ----

std::string TPsdFileLayer::GetName() const {
  if (!FNameUnicode.empty()) return FNameUnicode;
  if (!FNameAnsiDecoded) {
    const bool ascii = std::all_of(FNameShifJis.begin(), FNameShifJis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    FNameAnsi = ascii ? FNameShifJis : Cp932ToUtf8(FNameShifJis);
    FNameAnsiDecoded = true;
  }
  return FNameAnsi;
}

void TPsdFileLayer::SetName(const std::string& name) { FNameUnicode = name; }

void TPsdFileLayer::SetNameShifJis(const std::string& bytes) {
  FNameShifJis = bytes;
  FNameAnsiDecoded = false;
}

bool TPsdFileLayer::TreeVisible() const { return FTree && FTree->FVisible; }

void TPsdFileLayer::SetTreeVisible(bool value) {
  if (FTree) FTree->SetVisible(value);
}

// ---- record ----

void TPsdFileLayer::ReadRecord(TFileStreamBuf& reader, int64_t sectionEnd) {
  if (sectionEnd - reader.Position() < 18) throw EPSDError(LayerText(*this) + ": record exceeds the layer section");
  const int32_t top = ReadSigned32(reader), left = ReadSigned32(reader);
  const int32_t bottom = ReadSigned32(reader), right = ReadSigned32(reader);
  CheckRectangle(*this, top, left, bottom, right);
  FChannelCount = static_cast<int32_t>(reader.ReadBin(2));
  if (int64_t{FChannelCount} * 6 > sectionEnd - reader.Position())
    throw EPSDError(LayerText(*this) + ": " + std::to_string(FChannelCount) +
                    " channels are more than its record can hold");
  FChannels.Clear();
  for (int i = 0; i < FChannelCount; ++i) {
    TPsdFileChannel* channel = FChannels.Add();
    channel->FMode = static_cast<int32_t>(reader.ReadBin(2));
    const uint32_t length = reader.ReadBin(4);
    if (length > static_cast<uint32_t>(INT32_MAX))
      throw EPSDError(LayerText(*this) + ": channel data length " + std::to_string(length) + " is too large");
    channel->FImageLength = static_cast<int32_t>(length);
    channel->FColorType = ChannelIdToColorType(channel->FMode);
    channel->FTop = top;
    channel->FLeft = left;
    channel->FBottom = bottom;
    channel->FRight = right;
  }
}

void TPsdFileLayer::ReadExtraBlocks(TFileStreamBuf& reader, int64_t sectionEnd) {
  int64_t end = reader.Position() + 1;
  bool first = true;
  while (reader.Position() < end) {
    const int64_t limit = first ? sectionEnd : end;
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
      reader.Seek(reader.Position() - 4);
      FNameUnicode = reader.ReadStrUnicodeSizeLenData();
    } else if (key == "lsct") {
      if (length >= 4) FLayerType = static_cast<int32_t>(reader.ReadBin(4));
    }
    SeekForward(reader, blockEnd);
  }
  // Whatever happened inside, the next record starts at the end of this one.
  if (!first) SeekForward(reader, end);
}

int64_t TPsdFileLayer::ReadBlendRecord(TFileStreamBuf& reader, TPsdFileBlandType mode, int64_t sectionEnd) {
  FBlendMode = mode;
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
  const int padding = (nameLength + 1) % 4 == 0 ? 0 : 4 - (nameLength + 1) % 4;
  if (nameLength + padding > end - reader.Position()) throw EPSDError(LayerText(*this) + ": the name exceeds its record");
  SetNameShifJis(reader.ReadStrPascal(nameLength));
  return end;
}

void TPsdFileLayer::ReadMaskData(TFileStreamBuf& reader, int64_t end) {
  const int64_t length = ReadLength(reader, end, *this, "layer mask data");
  const int64_t dataEnd = reader.Position() + length;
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
  reader.Seek(dataEnd);
}

void TPsdFileLayer::ReadBlendingRanges(TFileStreamBuf& reader, int64_t end) {
  const int64_t length = ReadLength(reader, end, *this, "blending ranges");
  const int64_t rangesEnd = reader.Position() + length;
  FBlends.Clear();
  for (int64_t i = 0; i < length / 8; ++i) {
    TPsdFileBlend* blend = i == 0 ? &FBlendGlay : FBlends.Add();
    blend->FSource = static_cast<int32_t>(reader.ReadBin(4));
    blend->FAddress = static_cast<int32_t>(reader.ReadBin(4));
  }
  reader.Seek(rangesEnd);
}

// ---- decoding ----

int64_t TPsdFileLayer::PlaneBytes() {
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
  FImageLoaded = true;
}

void TPsdFileLayer::LoadImage() {
  if (FImageLoaded || !FOwner) return;
  std::error_code error;
  if (FOwner->FileName().empty() || !fs::exists(FOwner->FileName(), error)) return;
  if (AdoptPlanes(FOwner->FileKey())) return;
  TFileStreamBuf reader(FOwner->FileName());
  LoadFromBitmap(reader);
  SharePlanes(FOwner->FileKey());
}

bool TPsdFileLayer::AdoptPlanes(const std::string& fileKey) {
  if (FImageLoaded) return true;
  std::vector<TPsdPlane> planes;
  if (!TPsdPlaneCache::Find(fileKey, FIndex, planes) || planes.size() != static_cast<size_t>(FChannels.Count()))
    return false;
  for (int c = 0; c < FChannels.Count(); ++c) {
    TPsdFileChannel& channel = *FChannels[c];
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
  for (const auto& channel : FChannels) planes.push_back(channel->FImage);
  TPsdPlaneCache::Add(fileKey, FIndex, planes);
}

// ---- drawing ----

// Channels after the last colour or alpha plane add nothing.
int TPsdFileLayer::UsedChannels() const {
  int used = 0;
  for (int c = 0; c < FChannels.Count(); ++c)
    if (RoleShift(FChannels[c]->FColorType) >= 0) used = c + 1;
  return used;
}

bool TPsdFileLayer::RowsIndependent() const {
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
  const int64_t firstRow = std::max<int64_t>(0, rows.Begin), endRow = std::min<int64_t>(pictureHeight, rows.End);
  const int64_t i0 = std::max<int64_t>(0, firstRow - top), i1 = std::min<int64_t>(height, endRow - top);
  const int64_t j0 = std::max<int64_t>({0, -int64_t{left}, int64_t{pass.Left} - left});
  const int64_t j1 = std::min<int64_t>({width, int64_t{pictureWidth} - left, int64_t{pass.Right} - left});
  if (i0 >= i1 || j0 >= j1) return;
  const int used = UsedChannels();
  TLayerRow row{{}, static_cast<size_t>(j1 - j0)};
  if (RowsIndependent()) {
    // Each byte comes from the last plane of its role (or keeps its unset
    // value), read where it lies.
    const TPsdFileChannel* roles[4] = {};
    for (int c = 0; c < used; ++c) {
      const int shift = RoleShift(FChannels[c]->FColorType);
      if (shift >= 0) roles[shift / 8] = FChannels[c];
    }
    for (int64_t i = i0; i < i1; ++i) {
      for (int k = 0; k < 4; ++k) {
        const uint8_t* plane = roles[k] ? roles[k]->FImage.Row(i) : nullptr;
        row.Bytes[k] = plane ? plane + j0 : ConstantRow(roles[k] ? 0 : static_cast<uint8_t>(kUnsetPixel >> (8 * k)));
      }
      emit(static_cast<int>(top + i), static_cast<int>(left + j0), row);
    }
    return;
  }
  // A plane that does not reach a pixel ends its assembly there; bytes not
  // set keep the previous pixel's value.
  TRowScratch& scratch = Scratch();
  for (int k = 0; k < 4; ++k) {
    scratch.Bytes[k].resize(row.Count);
    row.Bytes[k] = scratch.Bytes[k].data();
  }
  uint32_t carry = kUnsetPixel;
  for (int64_t i = i0; i < i1; ++i) {
    for (int64_t j = j0; j < j1; ++j) {
      for (int c = 0; c < used; ++c) {
        const TPsdFileChannel& channel = *FChannels[c];
        if (i >= channel.FPlaneHeight || j >= channel.FPlaneWidth) break;
        const int shift = RoleShift(channel.FColorType);
        if (shift < 0) continue;
        const uint32_t value = channel.FImage[static_cast<size_t>(i * channel.FPlaneWidth + j)];
        carry = (carry & ~(0xFFu << shift)) | (value << shift);
      }
      for (int k = 0; k < 4; ++k)
        scratch.Bytes[k][static_cast<size_t>(j - j0)] = static_cast<uint8_t>(carry >> (8 * k));
    }
    emit(static_cast<int>(top + i), static_cast<int>(left + j0), row);
  }
}

template <class Draw>
void TPsdFileLayer::DrawRuns(int pictureWidth, int pictureHeight, int left, int top, const TDrawPass& pass,
                             bool opaqueReplaces, Draw draw) {
  // Only a layer whose opaque pixels replace the picture's covers anything.
  if (pass.Marking && (!pass.Cover || !opaqueReplaces)) return;
  WalkRows(pictureWidth, pictureHeight, left, top, pass, [&](int y, int x, const TLayerRow& row) {
    uint16_t* cover = pass.Cover ? pass.Cover->Row(y) : nullptr;
    if (pass.Marking) {
      MarkBlocks(cover, pass.Layer, static_cast<size_t>(x), row.Bytes[3], row.Count);
      return;
    }
    ForEachShown(cover, pass.Layer, x, row.Count, [&](size_t from, size_t to) {
      ForEachRun(row, from, to, [&](size_t begin, size_t end, bool opaque) { draw(y, x, row, begin, end, opaque); });
    });
  });
}

void TPsdFileLayer::DrawBitmap(Bitmap& picture, int left, int top, const TDrawPass& pass) {
  const TBlendFunc blend = FOwner ? FOwner->BlendModeBMPFuncs()[FBlendMode] : BlendNormal();
  std::vector<uint32_t>& pixels = Scratch().Pixels;
  if (pixels.size() < static_cast<size_t>(picture.Width())) pixels.resize(static_cast<size_t>(picture.Width()));
  DrawRuns(picture.Width(), picture.Height(), left, top, pass, blend.OpaqueReplaces,
           [&](int y, int x, const TLayerRow& row, size_t begin, size_t end, bool opaque) {
             uint32_t* dest = PixelRow(picture, y) + x;
             if (opaque && blend.OpaqueReplaces) {
               Interleave(row, begin, end, dest + begin);
               return;
             }
             Interleave(row, begin, end, pixels.data());
             blend.Row(pixels.data(), dest + begin, static_cast<int>(end - begin));
           });
}

void TPsdFileLayer::DrawAviUtlFilter(uint8_t* destBuffer, int width, int height, int left, int top,
                                     const TDrawPass& pass) {
  if (!destBuffer) return;
  const TBlendFunc blend = FOwner ? FOwner->BlendModeFilterFuncs()[FBlendMode] : BlendNormal();
  TRowScratch& scratch = Scratch();
  if (scratch.Pixels.size() < static_cast<size_t>(width)) scratch.Pixels.resize(static_cast<size_t>(width));
  if (scratch.Dest.size() < static_cast<size_t>(width)) scratch.Dest.resize(static_cast<size_t>(width));
  uint32_t* pixels = scratch.Pixels.data();
  uint32_t* dest = scratch.Dest.data();
  DrawRuns(width, height, left, top, pass, blend.OpaqueReplaces,
           [&](int y, int x, const TLayerRow& row, size_t begin, size_t end, bool opaque) {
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
  ResetBitmap(bitmap, FChannels.GetWidth(), FChannels.GetHeight(), kPsdBackground);
  if (FChannels.GetHeight() == 0) return false;
  DrawBitmap(bitmap, 0, 0, TDrawPass{});
  return true;
}

}  // namespace p2
