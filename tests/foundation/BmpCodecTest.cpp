// BMP files of every depth, header version and mask layout, written here byte by byte: the
// whole picture and its thumbnail show exactly the pixels written, and no read leaves a row
// (the sanitised build checks that).
#include "foundation/BmpCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/ThumbnailPictures.h"
#include "foundation/FileUtils.h"
#include "foundation/ImageLoader.h"

using namespace p2;
using p2test::Placeholder;
using p2test::WholePictureThumbnail;
using p2test::TempDir;

namespace {

// These are the BMP compression codes for plain pixels, three masks, and masks with alpha.
enum : uint32_t { kRgb = 0, kBitFields = 3, kAlphaBitFields = 6 };

struct TBmpKind {
  const char* name;
  uint32_t bits, headerBytes, compression;
  uint32_t written[4];  // the masks the header carries: red, green, blue, alpha
};

// The masks the pixels are packed with: a plain file's own whatever its header says.
std::vector<uint32_t> PackingMasks(const TBmpKind& kind) {
  // Plain files ignore the masks they carry. 16 bits pack as 5-5-5 without alpha, and 24 and 32
  // bits as 8 bits per channel with alpha on top.
  if (kind.compression != kRgb) return {kind.written, kind.written + 4};
  if (kind.bits == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  return {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
}

const TBmpKind kKinds[] = {
    // What common tools write for an opaque picture: 24 bits with an alpha mask in the header.
    {"24 bits, V4 header with alpha mask", 24, 108, kRgb, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"24 bits, V5 header with alpha mask", 24, 124, kRgb, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"24 bits, info header", 24, 40, kRgb, {}},
    {"16 bits, info header", 16, 40, kRgb, {}},
    {"16 bits, V5 header, plain with masks written", 16, 124, kRgb, {0xF800, 0x07E0, 0x001F, 0x8000}},
    {"16 bits, info header, masks 565", 16, 40, kBitFields, {0xF800, 0x07E0, 0x001F, 0}},
    {"16 bits, info header, masks 4444", 16, 40, kAlphaBitFields, {0x0F00, 0x00F0, 0x000F, 0xF000}},
    {"16 bits, V4 header, masks 1555", 16, 108, kBitFields, {0x7C00, 0x03E0, 0x001F, 0x8000}},
    {"16 bits, V5 header, alpha mask above the pixel", 16, 124, kBitFields, {0x7C00, 0x03E0, 0x001F, 0xFF000000}},
    {"32 bits, info header", 32, 40, kRgb, {}},
    {"32 bits, V5 header, plain with alpha mask", 32, 124, kRgb, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"32 bits, info header, masks without alpha", 32, 40, kBitFields, {0xFF0000, 0xFF00, 0xFF, 0}},
    {"32 bits, info header, masks with alpha", 32, 40, kAlphaBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"32 bits, V4 header, masks with alpha", 32, 108, kBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"32 bits, V5 header, masks RGBA", 32, 124, kBitFields, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
    {"32 bits, V5 header, masks 10-10-10-2", 32, 124, kBitFields, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}},
    {"32 bits, V5 header, masks without alpha", 32, 124, kBitFields, {0xFF0000, 0xFF00, 0xFF, 0}},
    {"8 bits, V5 header with alpha mask", 8, 124, kRgb, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"4 bits, V4 header", 4, 108, kRgb, {}},
    {"1 bit, info header", 1, 40, kRgb, {}},
};

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A channel value of pixel (x, y): any byte for 8-bit channels, else none or full so that
// its 0..255 value is exact. A dark picture is 0 everywhere.
uint32_t Level(int x, int y, int channel, uint32_t max, bool dark) {
  if (dark) return 0;
  // Alpha is 0 on every fifth diagonal, so each non-dark picture with an alpha mask has clear
  // pixels, for example (0,0).
  if (channel == 3 && (x + y) % 5 == 0) return 0;
  // Example for an 8-bit channel: red at (1,0) is 37.
  if (max == 255) return static_cast<uint32_t>(x * 37 + y * 91 + channel * 53) % 256;
  // Narrower channels take 0 or their maximum by (x + 2y + channel) % 3, so Full can widen them
  // exactly.
  return (x + 2 * y + channel) % 3 == 0 ? 0 : max;
}

// A nonzero narrow value is always its maximum, so mapping it to 255 is exact.
uint8_t Full(uint32_t value, uint32_t max) { return static_cast<uint8_t>(max == 255 ? value : value ? 255 : 0); }

// Index 0 is opaque black, and other indexes spread over the low 24 bits of index * 0x3B1F07.
TColor32 PaletteColour(uint32_t index) { return 0xFF000000u | (index * 0x3B1F07u & 0xFFFFFFu); }

struct TBmpFile {
  std::string bytes;
  Bitmap expected;
};

// The pixel rows and the picture they show.
void PutRows(const TBmpKind& kind, int width, int height, bool topDown, bool dark, TBmpFile& file) {
  const std::vector<uint32_t> masks = PackingMasks(kind);
  // Rows round up to a multiple of 4 bytes: 61 pixels at 24 bits is 183 bytes, padded to 184.
  const size_t rowBytes = (static_cast<size_t>(width) * kind.bits + 31) / 32 * 4;
  file.expected = Bitmap(width, height);
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
    // Stored rows run bottom-up unless the file is top-down, so row 0 is the picture's last line.
    const int y = topDown ? row : height - 1 - row;
    std::string line;
    uint32_t packedIndexes = 0, indexBits = 0;
    for (int x = 0; x < width; ++x) {
      TColor32 colour = 0xFF000000u;
      if (kind.bits <= 8) {
        const uint32_t index = dark ? 0 : static_cast<uint32_t>(x + y) % (1u << kind.bits);
        colour = PaletteColour(index);
        // The first pixel takes the highest bits of each byte, and a byte is written once 8 bits
        // have gathered.
        packedIndexes = packedIndexes << kind.bits | index;
        indexBits += kind.bits;
        if (indexBits == 8) {
          line.push_back(static_cast<char>(packedIndexes));
          packedIndexes = indexBits = 0;
        }
      } else if (kind.bits == 24) {
        uint8_t bgr[3];
        for (int c = 0; c < 3; ++c)
          line.push_back(static_cast<char>(bgr[c] = static_cast<uint8_t>(Level(x, y, c, 255, dark))));
        colour |= TColor32{bgr[2]} << 16 | TColor32{bgr[1]} << 8 | bgr[0];
      } else {
        uint32_t packed = 0;
        uint8_t levels[4] = {0, 0, 0, 255};  // red, green, blue, alpha
        for (size_t m = 0; m < 4; ++m) {
          const uint32_t mask = masks[m];
          // Zero masks are skipped. A 16-bit alpha mask above the pixel's bits is also skipped, so
          // alpha stays 255.
          if (mask == 0 || (kind.bits == 16 && mask > 0xFFFF)) continue;
          const int shift = std::countr_zero(mask);
          // The shift is the mask's lowest set bit and max the mask shifted down: 0x03E0 gives
          // shift 5 and max 31.
          const uint32_t max = mask >> shift, value = Level(x, y, static_cast<int>(m), max, dark);
          packed |= value << shift;
          levels[m] = Full(value, max);
          if (m == 3 && value) anyAlpha = true;
        }
        Put(line, packed, static_cast<int>(kind.bits / 8));
        colour = TColor32{levels[3]} << 24 | TColor32{levels[0]} << 16 | TColor32{levels[1]} << 8 | levels[2];
      }
      file.expected.SetPixel(x, y, colour);
    }
    // Leftover indexes move to the top of the last byte: 61 pixels at 1 bit leaves 5 bits, shifted
    // left by 3.
    if (indexBits) line.push_back(static_cast<char>(packedIndexes << (8 - indexBits)));
    line.resize(rowBytes, '\0');
    file.bytes += line;
  }
  // A picture whose every alpha is 0 is opaque.
  if (!anyAlpha)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) file.expected.SetPixel(x, y, file.expected.Pixel(x, y) | 0xFF000000u);
}

TBmpFile MakeBmp(const TBmpKind& kind, int width, int height, bool topDown, bool dark) {
  // Masks follow a 40-byte header only with a mask compression, 12 bytes for three or 16 with
  // alpha. V4 and V5 headers carry them inside.
  const bool maskAfterHeader = kind.headerBytes == 40 && kind.compression != kRgb;
  const uint32_t maskBytes = maskAfterHeader ? (kind.compression == kAlphaBitFields ? 16 : 12) : 0;
  // Each palette entry takes 4 bytes and there are 2^bits of them, so 8 bits need 1024 bytes.
  const uint32_t paletteBytes = kind.bits <= 8 ? 4u << kind.bits : 0;
  // Example: 16 bits with 4444 masks gives 14 + 40 + 16 = 70.
  const uint32_t pixelOffset = 14 + kind.headerBytes + maskBytes + paletteBytes;
  std::string head = "BM";
  Put(head, 0, 4);  // file size, unused
  Put(head, 0, 4);
  Put(head, pixelOffset, 4);
  Put(head, kind.headerBytes, 4);
  Put(head, static_cast<uint32_t>(width), 4);
  Put(head, static_cast<uint32_t>(topDown ? -height : height), 4);
  Put(head, 1, 2);
  Put(head, kind.bits, 2);
  Put(head, kind.compression, 4);
  head += std::string(20, '\0');  // image size, resolution, colours used and important
  // Kinds with no masks and a long header write four zero masks.
  for (uint32_t i = 0; i < (kind.headerBytes > 40 ? 4 : maskBytes / 4); ++i) Put(head, kind.written[i], 4);
  // Zero-fills the rest of a V4 or V5 header past the masks.
  head.resize(14 + kind.headerBytes + maskBytes, '\0');
  // Palette entries are stored blue, green, red with a zero fourth byte.
  for (uint32_t i = 0; i < paletteBytes / 4; ++i) Put(head, PaletteColour(i) & 0xFFFFFF, 4);
  TBmpFile file;
  PutRows(kind, width, height, topDown, dark, file);
  // The header goes in front of the rows after they are built, since nothing in it depends on
  // them.
  file.bytes.insert(0, head);
  return file;
}

}  // namespace

TEST(BmpCodec, EveryLayoutShowsItsPixelsWholeAndAsThumbnail) {
  TempDir dir;
  for (const TBmpKind& kind : kKinds)
    for (const bool topDown : {false, true})
      for (const bool dark : {false, true})
        for (const int width : {150, 61}) {
          const std::string name = std::string(kind.name) + (topDown ? ", top-down" : "") + (dark ? ", dark" : "") +
                                   ", " + std::to_string(width) + " wide";
          SCOPED_TRACE(name);
          const TBmpFile file = MakeBmp(kind, width, 8, topDown, dark);
          const fs::path path = dir / "picture.bmp";
          // Every case overwrites the same file.
          WriteFileAtomic(path, file.bytes);
          Bitmap whole;
          ASSERT_NO_THROW(EXPECT_TRUE(LoadPictureFile(path, whole)));
          EXPECT_EQ(whole, file.expected);
          for (const auto& [thumbWidth, thumbHeight] : {std::pair{40, 40}, {300, 30}}) {
            Bitmap thumbnail = Placeholder(thumbWidth, thumbHeight);
            ASSERT_NO_THROW(EXPECT_TRUE(TImageLoader().LoadToBitmap(path, thumbnail)));
            // The thumbnail must match one built from the expected picture, over the same
            // placeholder, exactly.
            EXPECT_EQ(thumbnail, WholePictureThumbnail(file.expected, thumbWidth, thumbHeight));
          }
        }
}
