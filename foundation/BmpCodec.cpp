/*
 * Decodes BMP by parsing the header, masks and colour table from the first 4096 bytes, validating
 * the size and pixel range, then seeking to and converting one stored row at a time into BGRA for
 * a row sink. When 32- or 16-bit pixels have an alpha mask, the rows are first read once more to
 * decide whether that alpha is used. Encoding writes a 40-byte info header and 32-bit bottom-up
 * rows.
 */
#include "foundation/BmpCodec.h"

#include <bit>
#include <stdexcept>
#include <vector>

namespace p2 {

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("BMP: " + what); }

// Little-endian reads with no bounds check; every caller checks the size first.
uint32_t U16(std::string_view b, size_t at) {
  return uint32_t{static_cast<uint8_t>(b[at])} | uint32_t{static_cast<uint8_t>(b[at + 1])} << 8;
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

struct TBmpHeader {
  uint64_t pixelOffset = 0;
  int64_t width = 0, height = 0;  // height < 0: rows top-down
  uint32_t bitCount = 0, compression = 0, colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  size_t paletteOffset = 0, paletteEntrySize = 4;
};

enum : uint32_t { kRgb = 0, kBitFields = 3, kAlphaBitFields = 6 };

TBmpHeader ReadHeader(std::string_view b) {
  // 26 bytes cover the file header and the core header's fields.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') Fail("not a BMP file");
  TBmpHeader h;
  h.pixelOffset = U32(b, 10);
  const uint32_t infoSize = U32(b, 14);
  // A 12-byte core header has unsigned 16-bit sizes, 3-byte colour entries and no compression
  // field.
  if (infoSize == 12) {
    h.width = U16(b, 18);
    h.height = U16(b, 20);
    h.bitCount = U16(b, 24);
    h.paletteEntrySize = 3;
  } else {
    if (infoSize < 40 || infoSize > 1024 || b.size() < 14 + uint64_t{infoSize}) Fail("info header truncated");
    // Read as signed 32-bit, so a negative height survives and marks top-down rows.
    h.width = static_cast<int32_t>(U32(b, 18));
    h.height = static_cast<int32_t>(U32(b, 22));
    h.bitCount = U16(b, 28);
    h.compression = U32(b, 30);
    h.colorsUsed = U32(b, 46);
    if (infoSize >= 52) h.masks[0] = U32(b, 54), h.masks[1] = U32(b, 58), h.masks[2] = U32(b, 62);
    if (infoSize >= 56) h.masks[3] = U32(b, 66);
  }
  h.paletteOffset = 14 + infoSize;
  // After a plain 40-byte header the masks follow as separate words, and the colour table begins
  // after them.
  if ((h.compression == kBitFields || h.compression == kAlphaBitFields) && infoSize == 40) {
    const size_t count = h.compression == kAlphaBitFields ? 4 : 3;
    if (b.size() < h.paletteOffset + count * 4) Fail("bit-field masks truncated");
    for (size_t i = 0; i < count; ++i) h.masks[i] = U32(b, h.paletteOffset + i * 4);
    h.paletteOffset += count * 4;
  }
  return h;
}

// A masked channel scaled to 0..255.
uint8_t Channel(uint32_t value, uint32_t mask) {
  // Scales the masked field to 0..255: mask 0x03E0 gives shift 5 and max 31, so field 31 gives 255
  // and field 16 gives 16*255/31 = 131.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t max = mask >> shift;
  return static_cast<uint8_t>(((value & mask) >> shift) * 255 / max);
}

std::vector<TColor32> ReadPalette(std::string_view b, const TBmpHeader& h) {
  const uint32_t maxColors = 1u << h.bitCount;
  const uint32_t count = h.colorsUsed == 0 || h.colorsUsed > maxColors ? maxColors : h.colorsUsed;
  // The table always has 2^bits entries, so any index a pixel can hold is valid; entries the file
  // leaves out stay opaque black.
  std::vector<TColor32> palette(maxColors, 0xFF000000u);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = h.paletteOffset + i * h.paletteEntrySize;
    // Only three bytes of an entry are read, so only three must be present, even for 4-byte
    // entries.
    if (at + 3 > b.size()) Fail("colour table truncated");
    palette[i] = 0xFF000000u | TColor32{static_cast<uint8_t>(b[at + 2])} << 16 |
                 TColor32{static_cast<uint8_t>(b[at + 1])} << 8 | static_cast<uint8_t>(b[at]);
  }
  return palette;
}

}  // namespace

namespace {

// The header, colour table and masks, and what they say about the pixel rows.
struct TBmpLayout {
  TBmpHeader header;
  std::vector<TColor32> palette;
  uint32_t masks[4] = {0, 0, 0, 0};
  uint64_t rowBytes = 0;
  int64_t height = 0;
};

TBmpLayout ReadLayout(TPictureSource& source) {
  // Header, masks and a 256-colour table all lie within the first bytes.
  std::string head(4096, '\0');
  // The head shrinks to the bytes actually read; ReadHeader then checks what it needs against that
  // length.
  head.resize(source.Read(head.data(), head.size()));
  TBmpLayout layout;
  const TBmpHeader& h = layout.header = ReadHeader(head);
  const uint32_t bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Fail("unsupported bits per pixel " + std::to_string(bits));
  const bool masked = h.compression == kBitFields || h.compression == kAlphaBitFields;
  if (h.compression != kRgb && !(masked && (bits == 16 || bits == 32)))
    Fail("unsupported compression " + std::to_string(h.compression));
  layout.height = h.height < 0 ? -h.height : h.height;
  CheckBitmapSize(h.width, layout.height, "BMP");
  if (h.width == 0 || layout.height == 0)
    Fail("no pixels in a picture of " + std::to_string(h.width) + " x " + std::to_string(layout.height));
  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits give (72+31)/32*4 = 12 bytes, 9 of
  // them used.
  layout.rowBytes = (static_cast<uint64_t>(h.width) * bits + 31) / 32 * 4;
  // The offset is compared first so that Size() minus pixelOffset cannot wrap below zero.
  if (h.pixelOffset > source.Size() ||
      layout.rowBytes * static_cast<uint64_t>(layout.height) > source.Size() - h.pixelOffset)
    Fail("pixel data truncated");
  if (bits <= 8) layout.palette = ReadPalette(head, h);
  std::copy(h.masks, h.masks + 4, layout.masks);
  if (!masked) {
    uint32_t* m = layout.masks;
    // Without bit fields, 16-bit pixels are 5-5-5 with no alpha and 32-bit pixels carry alpha in
    // the top byte.
    if (bits == 16) m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F, m[3] = 0;
    if (bits == 32) m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF, m[3] = 0xFF000000;
  }
  // Only 16- and 32-bit pixels have room for alpha; V4 and V5 headers carry an alpha mask for
  // any depth.
  if (bits != 16 && bits != 32) layout.masks[3] = 0;
  return layout;
}

void ReadRowBytes(TPictureSource& source, const TBmpLayout& layout, int64_t row, std::string& bytes) {
  // Each row is found from its own offset, so AnyAlpha's pass and the conversion pass read the
  // same bytes independently.
  if (!source.SeekTo(layout.header.pixelOffset + static_cast<uint64_t>(row) * layout.rowBytes) ||
      source.Read(bytes.data(), bytes.size()) != bytes.size())
    Fail("pixel data truncated");
}

uint32_t PackedPixel(std::string_view src, uint32_t bits, int x) {
  return bits == 16 ? U16(src, static_cast<size_t>(x) * 2) : U32(src, static_cast<size_t>(x) * 4);
}

// Many writers leave the fourth byte 0: a picture whose every alpha is 0 is opaque, not
// invisible. Reads the rows once more to find out.
bool AnyAlpha(TPictureSource& source, const TBmpLayout& layout, std::string& bytes) {
  const int width = static_cast<int>(layout.header.width);
  // Stops at the first pixel with nonzero alpha; a picture whose alpha is all zero costs a full
  // extra read.
  for (int64_t row = 0; row < layout.height; ++row) {
    ReadRowBytes(source, layout, row, bytes);
    for (int x = 0; x < width; ++x)
      if (Channel(PackedPixel(bytes, layout.header.bitCount, x), layout.masks[3]) != 0) return true;
  }
  return false;
}

void RowToBgra(std::string_view src, const TBmpLayout& layout, bool alpha, std::vector<uint8_t>& out) {
  const uint32_t bits = layout.header.bitCount;
  const int width = static_cast<int>(layout.header.width);
  for (int x = 0; x < width; ++x) {
    TColor32 color = 0;
    if (bits <= 8) {
      const uint32_t bitIndex = static_cast<uint32_t>(x) * bits;
      // The leftmost pixel sits in the high bits: at 4 bits, x 0 shifts by 4 and x 1 by 0 within
      // the same byte.
      const uint32_t byte = static_cast<uint8_t>(src[bitIndex / 8]);
      color = layout.palette[(byte >> (8 - bits - bitIndex % 8)) & ((1u << bits) - 1)];
    } else if (bits == 24) {
      const char* p = src.data() + x * 3;
      color = 0xFF000000u | TColor32{static_cast<uint8_t>(p[2])} << 16 | TColor32{static_cast<uint8_t>(p[1])} << 8 |
              static_cast<uint8_t>(p[0]);
    } else {
      const uint32_t v = PackedPixel(src, bits, x);
      const uint32_t* m = layout.masks;
      // When the alpha mask is unused, every pixel is opaque.
      color = TColor32{alpha ? Channel(v, m[3]) : uint8_t{255}} << 24 | TColor32{Channel(v, m[0])} << 16 |
              TColor32{Channel(v, m[1])} << 8 | Channel(v, m[2]);
    }
    uint8_t* p = out.data() + static_cast<size_t>(x) * 4;
    // Bytes are stored blue, green, red, alpha, the Bitmap layout.
    p[0] = static_cast<uint8_t>(color), p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color >> 16), p[3] = static_cast<uint8_t>(color >> 24);
  }
}

}  // namespace

void ReadBmpRows(TPictureSource& source, TPictureRowSink& sink) {
  const TBmpLayout layout = ReadLayout(source);
  const int width = static_cast<int>(layout.header.width), height = static_cast<int>(layout.height);
  std::string bytes(layout.rowBytes, '\0');
  // The && skips the extra pass when there is no alpha mask.
  const bool alpha = layout.masks[3] && AnyAlpha(source, layout, bytes);
  int leastWidth = 0, leastHeight = 0;
  sink.Begin(width, height, leastWidth, leastHeight);
  sink.RowSize(width, height);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int64_t i = 0; i < layout.height; ++i) {
    ReadRowBytes(source, layout, i, bytes);
    RowToBgra(bytes, layout, alpha, row);
    // Stored rows run bottom-up unless the header height is negative: with height 4 the first
    // stored row goes to y 3.
    sink.Row(static_cast<int>(layout.header.height < 0 ? i : height - 1 - i), row.data(), 0, 1);
  }
}

Bitmap DecodeBmp(std::string_view b) {
  Bitmap bitmap;
  TBitmapRowSink sink(bitmap);
  TPictureSource source(b);
  ReadBmpRows(source, sink);
  return bitmap;
}

namespace {

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::string EncodeBmp(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw std::runtime_error("BMP: cannot write an empty picture");
  const uint32_t pixelBytes = static_cast<uint32_t>(bitmap.ByteCount());
  std::string out;
  out.reserve(54 + pixelBytes);
  out += "BM";
  // The file size is the 54-byte header plus the pixels, which also start at offset 54.
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(bitmap.Width()));
  // A positive height means bottom-up rows, hence the loop from the last scanline.
  Put32(out, static_cast<uint32_t>(bitmap.Height()));
  Put16(out, 1);
  Put16(out, 32);
  // Uncompressed 32-bit pixels decode with alpha in the top byte, so DecodeBmp reads this alpha
  // back unless every pixel's alpha is zero.
  Put32(out, kRgb);
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Stride is width*4, already a multiple of four, so the rows need no padding.
  for (int y = bitmap.Height() - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(bitmap.Scanline(y)), static_cast<size_t>(bitmap.Stride()));
  return out;
}

}  // namespace p2
