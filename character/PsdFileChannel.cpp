/*
 * Decodes one channel of a layer into a plane of one byte per pixel, and bounds how large that
 * plane can be. The bound comes from the channel's stored length, so ReservePlane can take room
 * from a shared arena before ReadImage fills it. ReadImage reads a compression word, then either
 * raw bytes or a PackBits row table and rows, zero-filling whatever the data does not reach. The
 * channel list gives the picture size over colour channels and finds a channel by role.
 */
#include "character/PsdFileChannel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "character/PsdPackBits.h"

namespace p2 {
namespace {

constexpr int kCompressionRaw = 0;
constexpr int kCompressionPackBits = 1;

}  // namespace

// Channel ids are read unsigned, so the standard ids -1 and -2 arrive as 65535 and 65534; any
// other unknown id maps to ctNil.
TPsdFileColorType ChannelIdToColorType(int mode) {
  switch (mode) {
    case 0:
      return ctR;
    case 1:
      return ctG;
    case 2:
      return ctB;
    case 65535:
      return ctAlpha;
    case 65534:
      return ctMask;
    default:
      return ctNil;
  }
}

// The bit position of the channel's byte in a 0xAARRGGBB pixel. -1 marks a channel that is not
// decoded, so PixelsBound gives 0 and ReadImage skips it.
int RoleShift(TPsdFileColorType type) {
  switch (type) {
    case ctR:
      return 16;
    case ctG:
      return 8;
    case ctB:
      return 0;
    case ctAlpha:
      return 24;
    default:
      return -1;
  }
}

// The most rows `available` bytes of channel data can fill, raw or PackBits
// (at best 128 bytes from 2, after a row table of 2 bytes per row).
int64_t TPsdFileChannel::RowsBound(int64_t width, int64_t height, int64_t available) {
  if (width <= 0 || height <= 0 || available <= 0) return 0;
  // Raw data fills at most one row per width bytes, rounded up. PackBits needs at least 2 bytes
  // per 128 pixels of a row after the table. Example: width 300, height 10 and 1000 bytes give raw
  // 4 and packed 980 / 6 + 1 = 164, so all 10 rows.
  const int64_t raw = (available + width - 1) / width;
  const int64_t packed = (available - 2 * height) / (2 * ((width + 127) / 128)) + 1;
  return std::min(height, std::max(raw, packed));
}

int64_t TPsdFileChannel::PixelsBound() const {
  if (RoleShift(FColorType) < 0) return 0;
  const int64_t width = std::max(0, GetWidth()), height = std::max(0, GetHeight());
  // Two bytes go to the compression word.
  return RowsBound(width, height, int64_t{FImageLength} - 2) * width;
}

int64_t TPsdFileChannel::PlaneBytes() {
  FPlaneWidth = std::max(0, GetWidth());
  FPlaneHeight = std::max(0, GetHeight());
  return PixelsBound();
}

void TPsdFileChannel::ReservePlane(const std::shared_ptr<TPsdPlaneArena>& arena) {
  // PlaneBytes also sets the plane's width and height, which the reserved room relies on.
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
  // The end is clamped to the file size, so a cut-off file decodes the rows it still holds.
  const int64_t end = std::min<int64_t>(start + FImageLength, reader.Size());
  reader.Seek(start);
  if (end - start >= 2 && RoleShift(FColorType) >= 0) {
    const int compression = static_cast<int>(reader.ReadBin(2));
    const int64_t available = end - start - 2;
    // Any other compression value leaves the plane empty.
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
  // Width 10, height 5 and 25 bytes give 3 rows, with the last 5 bytes zeroed.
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
  // The table must fit with at least one data byte after it.
  if (width == 0 || available <= countBytes) return;
  std::vector<uint16_t> counts(static_cast<size_t>(height));
  const uint8_t* table = reader.Span(pos, countBytes);
  for (int64_t y = 0; y < height; ++y)
    counts[static_cast<size_t>(y)] = static_cast<uint16_t>((table[2 * y] << 8) | table[2 * y + 1]);
  const int64_t dataStart = pos + countBytes, dataEnd = pos + available;
  // Rows from the first one that starts past the data on are zero.
  const int64_t budget = RowsBound(width, height, available);
  int64_t rows = 0;
  // Counts the rows that start before the data ends, capped by RowsBound.
  for (int64_t at = dataStart; rows < budget && at < dataEnd; ++rows) at += counts[static_cast<size_t>(rows)];
  if (rows == 0) return;
  FImage.Allocate(width, rows);
  int64_t at = dataStart;
  for (int64_t y = 0; y < rows; ++y) {
    // A row that runs past the end of the data is cut short; UnpackBitsRow's count of stored
    // pixels decides how much of the row is zeroed.
    const int64_t length = std::min<int64_t>(counts[static_cast<size_t>(y)], dataEnd - at);
    uint8_t* row = FImage.MutableRow(y);
    int stored = 0;
    if (length > 0) {
      const uint8_t* bytes = reader.Span(at, length);
      stored = UnpackBitsRow(bytes, bytes + length, row, static_cast<int>(width));
    }
    if (stored < width) std::memset(row + stored, 0, static_cast<size_t>(width - stored));
    at += std::max<int64_t>(length, 0);
  }
}

int32_t TPsdFileChannels::GetWidth() const {
  int32_t width = 0;
  // Only channels with FMode below 3 count; with none, the result is 0.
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
  // The first channel with that role, or -1 when there is none.
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->FColorType == type) return i;
  return -1;
}

}  // namespace p2
