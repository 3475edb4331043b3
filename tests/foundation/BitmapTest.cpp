/*
 * Tests the Bitmap pixel store and the picture readers and writers built on it, with pixels held
 * as TColor32 values read as 0xAARRGGBB and stored B, G, R, A per byte. The tests cover size
 * limits, filling and resizing, stretching with averaging and alpha blending, and round trips
 * through PNG, BMP, GIF and JPEG. They also cover refusal of absurd, zero-sized and damaged input,
 * extension-based load and save in TBitmapEx, mirroring and fitted drawing, and the thumbnail
 * loader that draws over a placeholder. Helpers rewrite the size fields of real encoded files so
 * that each decoder meets a header it must reject. The GIF frame test runs the external
 * ImageMagick command, which must be installed.
 */
#include "foundation/Bitmap.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/PictureBytes.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "foundation/BitmapEx.h"
#include "foundation/BmpCodec.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBounds.h"
#include "foundation/GifCodec.h"
#include "foundation/ImageLoader.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"

using namespace p2;
using p2test::TempDir;
namespace fs = std::filesystem;

namespace {

// A small picture with every alpha level class: opaque, half, clear.
Bitmap MakeSample(int width = 7, int height = 5) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Alpha cycles along the diagonals by (x + y) % 3: remainder 0 gives 255, 1 gives 128 and 2
      // gives 0. So (0,0) is opaque, (1,0) is half and (2,0) is clear.
      const TColor32 alpha = (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 0;
      // At the default 7 x 5 each channel stays within its byte: red rises to 180, green to 160,
      // and blue falls from 200 to 140.
      b.SetPixel(x, y, alpha << 24 | TColor32(x * 30) << 16 | TColor32(y * 40) << 8 | TColor32(200 - x * 10));
    }
  return b;
}

// Every pixel's transparent colour counts as one value: pictures compare by what they show.
Bitmap Visible(Bitmap b) {
  // Decoders may return any colour under alpha 0, so zeroing those pixels lets two pictures
  // compare equal when they look the same.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) >> 24) == 0) b.SetPixel(x, y, 0);
  return b;
}

int MaxChannelDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  // Walks a's bytes, so b must hold at least as many. The alpha byte counts like any colour byte.
  for (size_t i = 0; i < a.ByteCount(); ++i) worst = std::max(worst, std::abs(a.Bits()[i] - b.Bits()[i]));
  return worst;
}

}  // namespace

TEST(Bitmap, LayoutIsBgraTopDown) {
  Bitmap b(2, 2);
  // 0x80112233 goes to the second pixel of row 0. Its bytes must read 33 22 11 80, that is blue,
  // green, red, alpha.
  b.SetPixel(1, 0, 0x80112233);
  const uint8_t* p = b.Scanline(0) + 4;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  EXPECT_EQ(p[3], 0x80);
  // A stride of 8 is 2 pixels of 4 bytes, so rows carry no padding.
  EXPECT_EQ(b.Stride(), 8);
  EXPECT_EQ(b.Scanline(1) - b.Bits(), 8);
  // A negative width and a single 70000-pixel row are both refused, so each side has its own limit
  // below 70000. 40000 x 40000 (1.6 billion pixels) is refused as a whole.
  EXPECT_THROW(Bitmap(-1, 2), std::length_error);
  EXPECT_THROW(Bitmap(70000, 1), std::length_error);
  EXPECT_THROW(Bitmap(40000, 40000), std::length_error);
}

// Sizes around the doubling copies of the first row: every pixel, no byte past the end.
TEST(Bitmap, FillSetsEveryPixel) {
  for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {3, 2}, {1, 7}, {5, 3}, {16, 4}, {17, 2}, {1920, 3}}) {
    Bitmap b(w, h);
    b.Fill(0x80C0FFEEu);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(b.Pixel(x, y), 0x80C0FFEEu) << w << "x" << h << " at " << x << "," << y;
    // The byte count is exactly w * h * 4 for every size, so no slack is allocated past the last
    // row.
    EXPECT_EQ(b.ByteCount(), size_t(w) * size_t(h) * 4);
  }
  // A zero-width picture takes a fill without writing anything and stays empty.
  Bitmap empty(0, 4);
  empty.Fill(0xFFFFFFFFu);
  EXPECT_TRUE(empty.Empty());
}

TEST(Bitmap, ResetSizesAndFillsAndResizeStillClears) {
  Bitmap b;
  b.Reset(3, 2, 0x80112233);
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.Pixel(x, y), 0x80112233u);
  const uint8_t* memory = b.Bits();
  // 3 x 2 and 2 x 3 both hold 6 pixels, which is why the buffer may be reused here.
  b.Reset(2, 3, 0x00FFFFFF);
  EXPECT_EQ(b.Bits(), memory) << "the same number of pixels keeps its memory";
  EXPECT_EQ(b.Pixel(1, 2), 0x00FFFFFFu);
  // Growing with Resize leaves the new pixels at 0, unlike Reset, which fills with its colour.
  b.Resize(4, 4);
  EXPECT_EQ(b.Pixel(3, 3), 0u);
  EXPECT_THROW(b.Reset(40000, 40000, 0), std::length_error);
}

TEST(Bitmap, ShrinkingAveragesAndBlendingKeepsBackground) {
  Bitmap src(2, 1);
  src.SetPixel(0, 0, 0xFF000000);
  src.SetPixel(1, 0, 0xFFFFFFFF);
  Bitmap dest(1, 1);
  // Black and white shrink to one pixel: (0 + 255) / 2 comes out as 0x80 in each colour channel,
  // with alpha staying opaque.
  StretchBitmap(dest, 0, 0, 1, 1, src, false);
  EXPECT_EQ(dest.Pixel(0, 0), 0xFF808080u);

  // Clear pixels lend no colour; a half-transparent one blends over the background.
  Bitmap half(1, 1);
  half.SetPixel(0, 0, 0x80FF0000);
  Bitmap back(3, 1);
  back.Fill(0xFF0000FF);
  // The half-red pixel is drawn only at x = 1 over blue. At alpha 0x80 (128/255) red becomes 0x80
  // and blue keeps 0x7F, while alpha stays 0xFF.
  StretchBitmap(back, 1, 0, 1, 1, half, true);
  EXPECT_EQ(back.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(back.Pixel(1, 0), 0xFF80007Fu);
  // Rectangles outside the destination are cut off, not written.
  StretchBitmap(back, -5, -5, 100, 100, src, false);
  StretchBitmap(back, 10, 0, 4, 4, src, false);
}

TEST(BitmapCodecs, RoundTripsKeepPixels) {
  const Bitmap sample = MakeSample();
  // PNG and BMP must return every byte, including colours under clear pixels, since the sample is
  // compared without Visible.
  EXPECT_EQ(DecodePng(EncodePng(sample)), sample);
  EXPECT_EQ(DecodeBmp(EncodeBmp(sample)), sample);
  // GIF keeps up to 255 colours exactly and turns weak alpha into the transparent colour.
  Bitmap gifSource = MakeSample();
  for (int y = 0; y < gifSource.Height(); ++y)
    for (int x = 0; x < gifSource.Width(); ++x)
      gifSource.SetPixel(x, y, (gifSource.Pixel(x, y) >> 24) >= 128 ? gifSource.Pixel(x, y) | 0xFF000000 : 0);
  // The decoded GIF goes through Visible because its transparent index may carry any colour.
  EXPECT_EQ(Visible(DecodeGif(EncodeGif(MakeSample()))), gifSource);
  // JPEG is lossy and opaque: a smooth picture comes back close.
  Bitmap smooth(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) smooth.SetPixel(x, y, 0xFF000000 | TColor32(x * 8) << 16 | TColor32(y * 16) << 8 | 90);
  const Bitmap jpeg = DecodeJpeg(EncodeJpeg(smooth, 95));
  ASSERT_EQ(jpeg.Width(), 32);
  ASSERT_EQ(jpeg.Height(), 16);
  // The tolerance of 12 applies to every byte, alpha included, so decoded JPEG pixels must come
  // back opaque.
  EXPECT_LE(MaxChannelDifference(jpeg, smooth), 12);
}

TEST(BitmapCodecs, GifWithManyColoursUsesFixedPalette) {
  Bitmap many(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) many.SetPixel(x, y, 0xFF000000 | TColor32(x * 8) << 16 | TColor32(y * 8) << 8 | 77);
  const Bitmap back = DecodeGif(EncodeGif(many));
  ASSERT_EQ(back.Width(), 32);
  EXPECT_LE(MaxChannelDifference(back, many), 30);
}

TEST(BitmapCodecs, BmpReadsPalettedAndTopDownFiles) {
  // 3 x 2, 4 bits per pixel, two palette entries, top-down (negative height).
  std::string b = "BM";
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [&](uint32_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  put32(0);
  put32(0);
  // The pixel offset is 14 + 40 + 8 = 62: file header, info header and two 4-byte palette entries.
  put32(14 + 40 + 8);
  put32(40);
  put32(3);
  // A height of -2 marks rows stored top-down, so the first stored row is y = 0.
  put32(static_cast<uint32_t>(-2));
  put16(1);
  put16(4);
  // Compression 0, image size 0, two resolution fields, then 2 colours used and 0 important.
  put32(0);
  put32(0);
  put32(0);
  put32(0);
  put32(2);
  put32(0);
  put32(0x00FF0000);
  put32(0x0000FF00);                        // entry 0 red, entry 1 green (B, G, R, 0)
  // Each byte holds two 4-bit indexes, high nibble first, and rows are padded to 4 bytes. 0x01
  // 0x10 reads 0, 1, 1 and drops the last nibble.
  b += std::string("\x01\x10\x00\x00", 4);  // row 0: 0,1,1
  b += std::string("\x10\x00\x00\x00", 4);  // row 1: 1,0,0
  const Bitmap pic = DecodeBmp(b);
  ASSERT_EQ(pic.Width(), 3);
  ASSERT_EQ(pic.Height(), 2);
  // Palette entry 0 is stored as 00 00 FF 00, which reads as blue 0, green 0, red FF, so index 0
  // decodes to opaque red.
  EXPECT_EQ(pic.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pic.Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(pic.Pixel(0, 1), 0xFF00FF00u);
  EXPECT_EQ(pic.Pixel(2, 1), 0xFFFF0000u);
}

namespace {

// A real PNG whose IHDR claims another size (CRC fixed up).
std::string PngWithSize(uint32_t width, uint32_t height) {
  std::string png = EncodePng(MakeSample());
  for (size_t i = 0; i < 4; ++i) {
    // After the 8-byte signature, the IHDR length and type come first, then width at offset 16 and
    // height at 20, both big-endian.
    png[16 + i] = static_cast<char>(width >> (8 * (3 - i)));
    png[20 + i] = static_cast<char>(height >> (8 * (3 - i)));
  }
  // The CRC covers the 4-byte chunk type and the 13 data bytes, 17 bytes from offset 12, and is
  // stored at 29. This lets the decoder reach the size check instead of stopping at a CRC
  // mismatch.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  for (size_t i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (8 * (3 - i)));
  return png;
}

// Rewrites the frame size of a baseline JPEG's SOF0 segment.
std::string JpegWithSize(std::string jpeg, uint16_t width, uint16_t height) {
  // In SOF0 the marker (2 bytes), length (2) and precision (1) come first, so height sits at +5
  // and width at +7, both big-endian.
  const size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) throw std::runtime_error("no SOF0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

}  // namespace

TEST(BitmapCodecs, AbsurdSizesAreRefusedBeforeAllocating) {
  // 100000 x 100000 may be refused by any exception, while 60000 x 60000 (3.6 billion pixels) must
  // be refused by the size limit itself.
  EXPECT_THROW(DecodePng(PngWithSize(100000, 100000)), std::exception);
  EXPECT_THROW(DecodePng(PngWithSize(60000, 60000)), std::length_error);
  EXPECT_THROW(DecodeJpeg(JpegWithSize(EncodeJpeg(MakeSample()), 65000, 65000)), std::length_error);
  std::string bmp = EncodeBmp(MakeSample());
  // The width field sits at offset 18, after the 14-byte file header and the 4-byte header size.
  // It is little-endian, so the 0x40 in the top byte gives 2^30.
  bmp[18] = '\x00', bmp[19] = '\x00', bmp[20] = '\x00', bmp[21] = '\x40';  // width 2^30
  EXPECT_THROW(DecodeBmp(bmp), std::length_error);
  std::string gif = EncodeGif(MakeSample());
  // After the 6-byte signature, the logical screen width and height are 16-bit fields at offsets 6
  // and 8.
  gif[6] = gif[7] = gif[8] = gif[9] = '\xFF';  // screen 65535 x 65535
  EXPECT_THROW(DecodeGif(gif), std::length_error);
}

namespace {

void PutLittle16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// A real BMP whose header claims another size (the pixel rows stay).
std::string BmpWithSize(int32_t width, int32_t height) {
  std::string bmp = EncodeBmp(MakeSample());
  // The 32-bit width and height are written as two little-endian halves each. A negative height
  // such as -5 keeps its two's complement bits and so still means top-down.
  PutLittle16(bmp, 18, static_cast<uint16_t>(width));
  PutLittle16(bmp, 20, static_cast<uint16_t>(static_cast<uint32_t>(width) >> 16));
  PutLittle16(bmp, 22, static_cast<uint16_t>(height));
  PutLittle16(bmp, 24, static_cast<uint16_t>(static_cast<uint32_t>(height) >> 16));
  return bmp;
}

// A real GIF of the sample whose screen and only image claim another size.
std::string GifWithSize(uint16_t width, uint16_t height) {
  std::string gif = EncodeGif(MakeSample());
  // Matches the image descriptor: separator 0x2C, left 0, top 0, width 7 and height 5 as
  // little-endian 16-bit values. Width follows at +5 and height at +7.
  const size_t image = gif.find(std::string("\x2C\0\0\0\0\x07\0\x05\0", 9));  // at 0, 0, 7 x 5
  if (image == std::string::npos) throw std::runtime_error("no image descriptor");
  PutLittle16(gif, 6, width);
  PutLittle16(gif, 8, height);
  PutLittle16(gif, image + 5, width);
  PutLittle16(gif, image + 7, height);
  return gif;
}

}  // namespace

// A picture 0 pixels wide or high is refused by every reader, whole or as a
// thumbnail, and the thumbnail's placeholder stays.
TEST(BitmapCodecs, PicturesWithoutPixelsAreRefused) {
  TempDir dir;
  const std::string jpeg = EncodeJpeg(MakeSample());
  const std::pair<const char*, std::string> files[] = {
      {"wide0.bmp", BmpWithSize(0, 5)},          {"high0.bmp", BmpWithSize(7, 0)},
      {"topdown-wide0.bmp", BmpWithSize(0, -5)}, {"both0.bmp", BmpWithSize(0, 0)},
      {"wide0.png", PngWithSize(0, 5)},          {"high0.png", PngWithSize(7, 0)},
      {"wide0.jpg", JpegWithSize(jpeg, 0, 5)},   {"high0.jpg", JpegWithSize(jpeg, 7, 0)},
      {"wide0.gif", GifWithSize(0, 5)},          {"high0.gif", GifWithSize(7, 0)},
  };
  for (const auto& [name, bytes] : files) {
    const fs::path file = dir / name;
    WriteFileAtomic(file, bytes);
    Bitmap whole;
    EXPECT_THROW(LoadPictureFile(file, whole), std::exception) << name;
    TBitmapEx picture;
    // Unlike a missing file, which LoadFromFile ignores later in this document, a readable file
    // with a zero side must throw.
    EXPECT_THROW(picture.LoadFromFile(file), std::exception) << name;
    // The thumbnail is pre-filled red, so a throwing load must leave the centre pixel untouched
    // rather than partly drawn.
    Bitmap thumbnail(8, 8);
    thumbnail.Fill(0xFFFF0000);
    EXPECT_THROW(TImageLoader().LoadToBitmap(file, thumbnail), std::exception) << name;
    EXPECT_EQ(thumbnail.Pixel(4, 4), 0xFFFF0000u) << name;
  }
}

TEST(BitmapCodecs, DamagedFilesThrowOrDecodeButNeverCrash) {
  const Bitmap sample = MakeSample(16, 12);
  using Decoder = Bitmap (*)(std::string_view);
  const std::pair<std::string, Decoder> cases[] = {
      {EncodePng(sample), [](std::string_view b) { return DecodePng(b); }},
      {EncodeJpeg(sample), DecodeJpeg},
      {EncodeGif(sample), DecodeGif},
      {EncodeBmp(sample), DecodeBmp},
  };
  for (const auto& [bytes, decode] : cases) {
    // Tries every 7th prefix, starting with the empty one. Exceptions are swallowed, so only a
    // crash or a memory fault fails here.
    for (size_t length = 0; length < bytes.size(); length += 7) {
      try {
        decode(std::string_view(bytes).substr(0, length));
      } catch (const std::exception&) {
      }
    }
    std::string flipped = bytes;
    for (size_t i = 0; i < flipped.size(); i += 13) {
      // Flips are cumulative: each pass XORs one more byte (every 13th) with 0x5A, so later
      // decodes see more and more damage.
      flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
      try {
        decode(flipped);
      } catch (const std::exception&) {
      }
    }
  }
  EXPECT_THROW(DecodeJpeg("not a jpeg"), std::runtime_error);
  EXPECT_THROW(DecodePng(""), std::runtime_error);
}

TEST(BitmapEx, LoadAndSaveChooseTheCodecByExtension) {
  TempDir dir;
  TBitmapEx pic;
  // Assigns only the Bitmap base, leaving TBitmapEx's own members as they were.
  static_cast<Bitmap&>(pic) = MakeSample();
  pic.SaveToFile(dir / "a.PNG");
  pic.SaveToFile(dir / "a.bmp");
  pic.SaveToFile(dir / "a.jpeg");
  pic.SaveToFile(dir / "a.gif");
  // An unknown extension or none at all writes nothing, and does so without throwing, since the
  // test goes on.
  pic.SaveToFile(dir / "a.tif");
  pic.SaveToFile(dir / "noext");
  EXPECT_FALSE(fs::exists(dir / "a.tif"));
  EXPECT_FALSE(fs::exists(dir / "noext"));

  // Colour type 6 (RGBA), 8 bits per sample.
  const std::string png = ReadFileBytes(dir / "a.PNG");
  // In IHDR, byte 24 is the bit depth and byte 25 the colour type.
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 6);

  for (const char* name : {"a.PNG", "a.bmp", "a.jpeg", "a.gif"}) {
    TBitmapEx loaded;
    loaded.LoadFromFile(dir / name);
    EXPECT_EQ(loaded.Width(), 7) << name;
    EXPECT_EQ(loaded.Height(), 5) << name;
  }
  TBitmapEx loaded;
  loaded.LoadFromFile(dir / "a.PNG");
  // Only PNG is compared exactly. The JPEG and GIF copies are lossy, so only their sizes are
  // checked above.
  EXPECT_EQ(static_cast<const Bitmap&>(loaded), MakeSample());
  EXPECT_TRUE(loaded.Transparent);

  TBitmapEx untouched;
  untouched.LoadFromFile(dir / "noext");
  // A file without an extension or a missing file leaves the picture as it was, with no exception.
  untouched.LoadFromFile(dir / "missing.png");
  EXPECT_TRUE(untouched.Empty());
}

TEST(BitmapEx, DrawInvertMirrorsByMode) {
  Bitmap src(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.SetPixel(x, y, TColor32(y * 3 + x + 1));  // 1 2 3 / 4 5 6
  const struct {
    int mode;
    TColor32 expected[6];
  } cases[] = {{0, {1, 2, 3, 4, 5, 6}}, {1, {3, 2, 1, 6, 5, 4}}, {2, {4, 5, 6, 1, 2, 3}}, {3, {6, 5, 4, 3, 2, 1}}};
  for (const auto& c : cases) {
    TBitmapEx out;
    out.DrawInvert(src, c.mode);
    ASSERT_EQ(out.Width(), 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out.Pixel(i % 3, i / 3), c.expected[i]) << "mode " << c.mode;
  }
  // Mirroring in place and 1-pixel pictures.
  TBitmapEx self;
  static_cast<Bitmap&>(self) = src;
  // The source and destination are the same object. Mode 3 must still put the last pixel, value 6,
  // at (0,0).
  self.DrawInvert(self, 3);
  EXPECT_EQ(self.Pixel(0, 0), 6u);
  Bitmap one(1, 1);
  one.SetPixel(0, 0, 0x12345678);
  for (int mode = 0; mode < 4; ++mode) {
    TBitmapEx out;
    out.DrawInvert(one, mode);
    EXPECT_EQ(out.Pixel(0, 0), 0x12345678u);
  }
  TBitmapEx empty;
  // An empty source gives an empty result in any mode.
  empty.DrawInvert(Bitmap(), 1);
  EXPECT_TRUE(empty.Empty());
}

TEST(BitmapEx, StretchDrawNeverEnlargesAndCenterDrawFits) {
  const struct {
    int srcW, srcH, w, h, outW, outH;
  } cases[] = {
      {400, 200, 100, 100, 100, 50}, {50, 20, 100, 100, 50, 20},   {200, 400, 100, 100, 50, 100},
      {400, 200, 0, 100, 400, 200},  {400, 200, 300, 60, 120, 60},
  };
  for (const auto& c : cases) {
    Bitmap src(c.srcW, c.srcH);
    src.Fill(0xFF102030);
    TBitmapEx out;
    out.StretchDraw(c.w, c.h, src);
    EXPECT_EQ(out.Width(), c.outW) << c.srcW << "x" << c.srcH;
    EXPECT_EQ(out.Height(), c.outH) << c.srcW << "x" << c.srcH;
    // The bottom-right pixel carries the source colour, so the scaled picture covers the whole
    // output.
    EXPECT_EQ(out.Pixel(out.Width() - 1, out.Height() - 1), 0xFF102030u);
  }
  Bitmap wide(200, 100);
  wide.Fill(0xFFFFFFFF);
  TBitmapEx centred;
  // 200 x 100 fitted into 100 x 100 becomes 100 x 50, centred in rows 25 to 74, so rows 10 and 80
  // lie in the cleared bands.
  centred.CenterDraw(100, 100, wide);
  EXPECT_EQ(centred.Pixel(50, 10), 0u);  // band above the picture is cleared
  EXPECT_EQ(centred.Pixel(50, 50), 0xFFFFFFFFu);
  EXPECT_EQ(centred.Pixel(50, 80), 0u);
}

TEST(ImageLoader, FitRectToAspect) {
  const struct {
    int rectW, rectH, w, h;
    TRect expected;
  } cases[] = {
      {100, 100, 200, 100, {0, 25, 100, 75}},  {100, 100, 50, 50, {0, 0, 100, 100}},
      {200, 100, 100, 100, {50, 0, 150, 100}}, {100, 100, 0, 50, {0, 0, 100, 100}},
      {100, 50, 100, 300, {42, 0, 58, 50}},
  };
  for (const auto& c : cases) {
    TRect r{0, 0, c.rectW, c.rectH};
    FitRectToAspect(r, c.w, c.h);
    EXPECT_EQ(r.Left, c.expected.Left);
    EXPECT_EQ(r.Top, c.expected.Top);
    EXPECT_EQ(r.Right, c.expected.Right);
    EXPECT_EQ(r.Bottom, c.expected.Bottom);
  }
}

TEST(ImageLoader, DrawsPicturesOverThePlaceholderAndIconsThroughTheDrawer) {
  TempDir dir;
  Bitmap wide(20, 10);
  wide.Fill(0xFF00FF00);
  WriteFileAtomic(dir / "w.png", EncodePng(wide));
  WriteFileAtomic(dir / "notes.txt", "hello");

  TImageLoader loader;
  Bitmap dest(10, 10);
  dest.Fill(0xFFFF0000);
  // A missing file returns false and leaves the placeholder's pixels as they were.
  EXPECT_FALSE(loader.LoadToBitmap(dir / "missing.png", dest));
  EXPECT_EQ(dest.Pixel(5, 5), 0xFFFF0000u);

  // File names are taken as given (a case-sensitive file system); the
  // extension picks the decoder in any letter case.
  EXPECT_FALSE(loader.LoadToBitmap(dir / "W.png", dest));
  EXPECT_EQ(dest.Pixel(5, 5), 0xFFFF0000u);
  fs::copy_file(dir / "w.png", dir / "upper.PNG");
  Bitmap upper(10, 10);
  upper.Fill(0xFFFF0000);
  ASSERT_TRUE(loader.LoadToBitmap(dir / "upper.PNG", upper));
  EXPECT_EQ(upper.Pixel(5, 5), 0xFF00FF00u);
  // 20 x 10 drawn into 10 x 10 covers only a middle band, so row 0 keeps the red placeholder.
  ASSERT_TRUE(loader.LoadToBitmap(dir / "w.png", dest));
  EXPECT_EQ(dest.Pixel(5, 0), 0xFFFF0000u);  // placeholder stays around the picture
  EXPECT_EQ(dest.Pixel(5, 5), 0xFF00FF00u);

  // The icon drawer is static and shared by every loader. Without one, a file that is not a
  // picture returns false.
  TImageLoader::SetFileIconDrawer(nullptr);
  EXPECT_FALSE(loader.LoadToBitmap(dir / "notes.txt", dest));
  // The drawer's picture is fitted into the destination like a decoded one, so a blue 4 x 4 icon
  // covers the centre.
  TImageLoader::SetFileIconDrawer([](const fs::path&, Bitmap& icon) {
    icon.Resize(4, 4);
    icon.Fill(0xFF0000FF);
    return true;
  });
  EXPECT_TRUE(loader.LoadToBitmap(dir / "notes.txt", dest));
  EXPECT_EQ(dest.Pixel(5, 5), 0xFF0000FFu);
  // Reset so later tests do not inherit this drawer.
  TImageLoader::SetFileIconDrawer(nullptr);
}

namespace {

using p2test::RawJpeg;

bool Near(TColor32 a, TColor32 b, int tolerance) {
  // Each of the four bytes, alpha included, must lie within the tolerance.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

}  // namespace

TEST(BitmapCodecs, JpegGreyAndAdobeCmykBecomeOpaqueColour) {
  const Bitmap grey = DecodeJpeg(RawJpeg(JCS_GRAYSCALE, {100}, 16, 8));
  ASSERT_EQ(grey.Width(), 16);
  // Grey level 100 is 0x64, spread to all three channels with opaque alpha.
  EXPECT_TRUE(Near(grey.Pixel(3, 3), 0xFF646464, 2)) << std::hex << grey.Pixel(3, 3);
  // Adobe stores CMYK inverted: full cyan ink is 0, no black ink is 255. This is red.
  const Bitmap red = DecodeJpeg(RawJpeg(JCS_CMYK, {255, 0, 0, 255}, 16, 8));
  EXPECT_TRUE(Near(red.Pixel(3, 3), 0xFFFF0000, 4)) << std::hex << red.Pixel(3, 3);
  TBitmapEx assigned;
  assigned.AssignJpeg(RawJpeg(JCS_GRAYSCALE, {100}, 5, 3));
  EXPECT_EQ(assigned.Width(), 5);
  EXPECT_EQ(assigned.Height(), 3);
}

// The size checks against tiny files must still let through the smallest real files: one
// colour over a large picture packs as tightly as each format allows.
TEST(BitmapCodecs, TightlyPackedLargePicturesStillDecode) {
  // 2048 x 2048 of one colour is 4 million pixels in a very small file. Size checks that compare
  // the pixel count against the file length must still accept it.
  Bitmap flat(2048, 2048);
  flat.Fill(0xFF204060u);
  const std::string png = EncodePng(flat);
  EXPECT_EQ(DecodePng(png), flat);
  const Bitmap gif = DecodeGif(EncodeGif(flat));
  EXPECT_EQ(gif.Width(), 2048);
  EXPECT_EQ(gif.Pixel(2047, 2047), 0xFF204060u);
  // Only the size is checked for JPEG at quality 10.
  const Bitmap jpeg = DecodeJpeg(EncodeJpeg(flat, 10));
  EXPECT_EQ(jpeg.Height(), 2048);
}

namespace {

// Writes a GIF with ImageMagick (as its `convert` takes `arguments`) and returns its path.
fs::path ImageMagickGif(const TempDir& dir, const std::string& name, const std::string& arguments) {
  // The path is single-quoted for the shell because case names contain spaces. The arguments pass
  // through the shell unquoted, which is why parentheses are escaped.
  const fs::path file = dir / (name + ".gif");
  p2test::RunCommand("convert-im6.q16 " + arguments + " '" + file.string() + "'");
  return file;
}

}  // namespace

// GIFs whose frames are smaller than their screen, as ImageMagick and animation tools write
// them: read at the screen's size, the first frame where its offset puts it and the rest of the
// screen transparent, whole and through the picture loader.
TEST(BitmapCodecs, GifFramesSmallerThanTheirScreenAreReadInPlace) {
  // Fails rather than skips when the converter is missing.
  ASSERT_EQ(p2test::RunCommandWithStatus("command -v convert-im6.q16").status, 0)
      << "ImageMagick is not installed (scripts/install-deps installs it)";
  struct Case {
    const char* name;
    std::string arguments;
    int width, height;
    // Right and bottom are left plus width and top plus height: a 49-pixel frame at +30 gives 30 +
    // 49 = 79.
    TRect first;  // of red pixels
  };
  // Each sprite frame is a 400 x 300 transparent canvas with a red rectangle drawn on it.
  const std::string sprite = " -size 400x300 xc:none -fill red -draw ";
  const Case cases[] = {
      {"offset", "-size 10x10 xc:red -repage 100x100+45+45", 100, 100, {45, 45, 55, 55}},
      {"corner", "-size 10x10 xc:red -repage 100x100+0+0", 100, 100, {0, 0, 10, 10}},
      {"half", "-size 49x49 xc:red -repage 100x100+30+20", 100, 100, {30, 20, 79, 69}},
      {"two frames",
       "\\( -size 10x10 xc:red -repage 200x150+5+5 \\) \\( -size 10x10 xc:blue -repage 200x150+100+100 \\)",
       200,
       150,
       {5, 5, 15, 15}},
      {"interlaced", "-size 10x10 xc:red -interlace GIF -repage 100x100+45+45", 100, 100, {45, 45, 55, 55}},
      {"optimized sprite",
       "-dispose background \\(" + sprite + "'rectangle 10,20 29,39' \\) \\(" + sprite +
           "'rectangle 60,50 79,69' \\) \\(" + sprite + "'rectangle 110,80 129,99' \\) -layers optimize",
       400,
       300,
       {10, 20, 30, 40}},
      {"small frame, large screen", "-size 10x10 xc:red -repage 1000x1000+500+500", 1000, 1000, {500, 500, 510, 510}},
      {"two layers",
       "-size 80x80 xc:red -repage 400x300+20+30 \\( -size 80x80 xc:blue -repage 400x300+200+150 \\)",
       400,
       300,
       {20, 30, 100, 110}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = ImageMagickGif(dir, c.name, c.arguments);
    Bitmap whole, loaded;
    try {
      whole = DecodeGif(ReadFileBytes(file));
      // Exceptions become failures and skip the case, so one bad file does not hide the others.
      EXPECT_TRUE(LoadPictureFile(file, loaded));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    // Loading through LoadPictureFile must give the same pixels as DecodeGif.
    EXPECT_EQ(loaded, whole);
    ASSERT_EQ(whole.Width(), c.width);
    ASSERT_EQ(whole.Height(), c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const TColor32 pixel = whole.Pixel(x, y);
        // Inside the first frame pixels must be opaque red. Everywhere else alpha must be 0, so
        // later frames never show.
        const bool right = c.first.Contains(x, y) ? pixel == 0xFFFF0000u : (pixel >> 24) == 0;
        // Only the first three wrong pixels are reported, to keep the output short.
        if (!right && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << pixel;
      }
    EXPECT_EQ(wrong, 0);
  }
}
