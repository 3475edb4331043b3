// Thumbnails shrunk row by row while decoding must look exactly as the whole picture
// stretched into the thumbnail did, for every kind of file each decoder reads.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/GifFile.h"
#include "common/TempDir.h"
#include "common/ThumbnailPictures.h"
#include "foundation/BmpCodec.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/ImageLoader.h"
#include "foundation/JpegCodec.h"
#include "foundation/PictureRows.h"
#include "foundation/PngCodec.h"

using namespace p2;
using p2test::Placeholder;
using p2test::WholePictureThumbnail;
using p2test::TempDir;

namespace {

// Sample values of every channel from the position, with some detail.
int Sample(int x, int y, int channel, int max) {
  // Every colour value comes out in 0..max because of the final modulo, and each channel uses
  // different multipliers so that channels differ at the same pixel. For example, x=2, y=1,
  // channel 0, max 255 gives (74 + 23 + 2 % 7) % 256 = 99.
  const int v = (x * (37 + channel * 11) + y * (23 + channel * 5) + (x * y) % (7 + channel)) % (max + 1);
  // Channel 3 is alpha, which takes only three levels. It is 0 where (x+y)%4 is 0, otherwise max/2
  // where (x+2y)%5 is 0, otherwise max. So x=1, y=2 gives max/2, and x=0, y=0 gives 0.
  return channel == 3 ? (x + y) % 4 == 0 ? 0 : (x + 2 * y) % 5 == 0 ? max / 2 : max : v;
}

// The colour type and depth go straight to png_set_IHDR. The flags add Adam7 interlacing, a tRNS
// chunk and a gAMA chunk.
struct TPngKind {
  const char* name;
  int colourType, depth;
  bool interlaced, transparentColour, gamma;
};

// Write callback for libpng. The io pointer is the std::string given to png_set_write_fn, and each
// block libpng emits is appended to it.
void AppendToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A PNG of the given kind written straight through libpng; the palette has 32 colours.
std::string MakePng(const TPngKind& kind, int width, int height) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No flush callback is given. The output string must outlive every write below.
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.depth,
               kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const bool palette = kind.colourType == PNG_COLOR_TYPE_PALETTE;
  std::vector<png_color> colours;
  // There are exactly 32 entries, because palette samples use max 31 and every index therefore
  // names a real entry.
  for (int i = 0; i < 32; ++i) colours.push_back({png_byte(i * 8), png_byte(255 - i * 5), png_byte((i * 70) % 256)});
  if (palette) png_set_PLTE(png, info, colours.data(), 32);
  std::vector<png_byte> alphas = {0, 128, 255, 40};
  png_color_16 transparent{};
  transparent.red = transparent.green = transparent.blue = transparent.gray = 3;
  // For a palette, tRNS gives alphas 0, 128, 255 and 40 to the first four indices, and later
  // indices stay opaque. For grey or RGB, the colour whose every channel is 3 is the transparent
  // one.
  if (kind.transparentColour)
    png_set_tRNS(png, info, palette ? alphas.data() : nullptr, palette ? 4 : 0, palette ? nullptr : &transparent);
  if (kind.gamma) png_set_gAMA(png, info, 1.0 / 1.8);
  png_write_info(png, info);
  if (kind.depth == 16) png_set_swap(png);  // rows are written in this machine's order
  // Read after IHDR, this is the sample count per pixel: 4 for RGBA, 3 for RGB, 2 for grey with
  // alpha, and 1 for grey or palette.
  const int channels = png_get_channels(png, info);
  // Palette pixels are indices 0..31. Other kinds use the whole range of the depth, such as 3 for
  // 2-bit grey or 65535 for 16-bit.
  const int max = palette ? 31 : (1 << kind.depth) - 1;
  const auto depth = static_cast<size_t>(kind.depth);
  std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(height));
  std::vector<std::vector<png_byte>> bytes(static_cast<size_t>(height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    std::vector<uint16_t>& row = rows[static_cast<size_t>(y)];
    std::vector<png_byte>& packed = bytes[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        // Only the last channel of a colour type with alpha gets the alpha pattern. All other
        // channels use their own index.
        const int alphaChannel = (kind.colourType & PNG_COLOR_MASK_ALPHA) && c == channels - 1;
        row.push_back(static_cast<uint16_t>(Sample(x, y, alphaChannel ? 3 : c, max)));
      }
    if (depth == 16) {
      packed.resize(row.size() * 2);
      std::memcpy(packed.data(), row.data(), packed.size());
    } else {
      // Samples smaller than a byte are packed from the high bits down. At depth 2, sample 1 lands
      // in byte 0 shifted left by 8-2-2=4, and five samples need (10+7)/8=2 bytes. At depth 8 the
      // shift is always 0.
      packed.assign((row.size() * depth + 7) / 8, 0);
      for (size_t i = 0; i < row.size(); ++i)
        packed[i * depth / 8] |= static_cast<png_byte>(row[i] << (8 - depth - i * depth % 8));
    }
    // The pointers refer to the inner vectors of `bytes`, which was sized up front and lives until
    // png_write_image has read them.
    pointers.push_back(packed.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An interlaced GIF whose image covers only part of the screen, with a transparent colour.
std::string MakeInterlacedGif(int width, int height) {
  return p2test::WriteGif(width, height, [&](GifFileType* gif) {
    // Only the transparent index is set, to 5. The other control fields stay zero.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 5;
    GifByteType ext[4];
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&gcb, ext)), ext);
    // The frame is placed 3 right and 4 down and is 7 narrower and 9 shorter than the screen. A 53
    // x 70 screen therefore gets a 46 x 61 frame at (3,4).
    const int left = 3, top = 4, frameWidth = width - 7, frameHeight = height - 9;
    // With the interlace flag set, lines must be given in the four GIF passes below: every 8th row
    // from 0, every 8th from 4, every 4th from 2, then the odd rows.
    EGifPutImageDesc(gif, left, top, frameWidth, frameHeight, true, nullptr);
    std::vector<GifByteType> line(static_cast<size_t>(frameWidth));
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < frameHeight; y += step) {
        for (int x = 0; x < frameWidth; ++x)
          line[static_cast<size_t>(x)] = static_cast<GifByteType>(Sample(x, y, 0, 15));
        EGifPutLine(gif, line.data(), frameWidth);
      }
  });
}

// libpng's simplified reading, which PNG pictures were decoded with before.
Bitmap SimplifiedPng(std::string_view bytes) {
  // Reference decoder for PNG. An unreadable header gives an empty Bitmap, and the BGRA format has
  // to be set after begin and before finish.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  image.format = PNG_FORMAT_BGRA;
  png_image_finish_read(&image, nullptr, bitmap.Bits(), bitmap.Stride(), nullptr);
  png_image_free(&image);
  return bitmap;
}

// Channel 3's pattern goes into the top byte, so these pictures mix alpha 0, 127 and 255 with
// varied colour.
Bitmap Detailed(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y,
                 TColor32(Sample(x, y, 3, 255)) << 24 | TColor32(Sample(x, y, 2, 255)) << 16 |
                     TColor32(Sample(x, y, 1, 255)) << 8 | TColor32(Sample(x, y, 0, 255)));
  return b;
}

// A 24-bit BMP, top-down when `topDown`.
std::string Make24BitBmp(const Bitmap& picture, bool topDown) {
  std::string bmp = EncodeBmp(picture);
  const int width = picture.Width(), height = picture.Height();
  // 24-bit rows are padded to a multiple of 4 bytes. Width 31 needs 93 bytes and is stored in 96.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  // Keeps the 54-byte file and info headers from EncodeBmp and sets the bit count at offset 28 to
  // 24. A negative height at offset 22 marks rows as stored top-down.
  std::string out = bmp.substr(0, 54);
  out[28] = 24;
  if (topDown) {
    const int32_t negative = -height;
    std::memcpy(&out[22], &negative, 4);
  }
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    std::string line(rowBytes, '\0');
    // Copies the first three bytes of each 4-byte pixel and drops the fourth.
    for (int x = 0; x < width; ++x) std::memcpy(&line[static_cast<size_t>(x) * 3], picture.Scanline(y) + x * 4, 3);
    out += line;
  }
  return out;
}

Bitmap LoadedThumbnail(const fs::path& file, int width, int height) {
  // Starts from the placeholder of the requested size. The loader must overwrite it, and the
  // bitmap is returned even when loading fails, so the comparison still runs.
  Bitmap dest = Placeholder(width, height);
  EXPECT_TRUE(TImageLoader().LoadToBitmap(file, dest));
  return dest;
}

int MaxChannelDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  // Compares byte by byte over a's length, so both bitmaps are expected to be the same size.
  for (size_t i = 0; i < a.ByteCount(); ++i) worst = std::max(worst, std::abs(a.Bits()[i] - b.Bits()[i]));
  return worst;
}

double ShareDifferingByMoreThanOne(const Bitmap& a, const Bitmap& b) {
  size_t count = 0;
  for (size_t i = 0; i < a.ByteCount(); ++i) count += std::abs(a.Bits()[i] - b.Bits()[i]) > 1;
  // The max with 1 keeps an empty bitmap from dividing by zero.
  return static_cast<double>(count) / static_cast<double>(std::max<size_t>(a.ByteCount(), 1));
}

struct TSize {
  int width, height;
};
// Shrinking, a landscape box, a portrait box that cuts the picture, enlarging.
const TSize kThumbnailSizes[] = {{24, 24}, {40, 16}, {16, 40}, {33, 70}, {300, 200}};

}  // namespace

TEST(PictureThumbnails, RowByRowEqualsTheWholePictureStretched) {
  // Covers every PNG colour type, 2-, 8- and 16-bit depths, and interlacing, tRNS and gAMA both
  // alone and in combination.
  const TPngKind pngKinds[] = {
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false},
      {"rgb8 interlaced", PNG_COLOR_TYPE_RGB, 8, true, false, false},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, false},
      {"rgb16 gamma", PNG_COLOR_TYPE_RGB, 16, false, false, true},
      {"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false, false},
      {"grey8 transparent colour", PNG_COLOR_TYPE_GRAY, 8, false, true, false},
      {"grey-alpha8 interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false, false},
      {"palette4 transparent", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
      {"palette8 interlaced gamma", PNG_COLOR_TYPE_PALETTE, 8, true, false, true},
      {"rgb8 transparent colour gamma", PNG_COLOR_TYPE_RGB, 8, false, true, true},
  };
  struct TFile {
    std::string name, bytes;
    std::function<Bitmap(std::string_view)> decode;
  };
  std::vector<TFile> files;
  // Each kind is made at 61 x 38, and at 5 x 9, which is smaller than every thumbnail size and so
  // is always enlarged.
  for (const TSize size : {TSize{61, 38}, TSize{5, 9}})
    for (const TPngKind& kind : pngKinds)
      files.push_back({std::string(kind.name) + " " + std::to_string(size.width) + ".png",
                       MakePng(kind, size.width, size.height), SimplifiedPng});
  files.push_back({"interlaced.gif", MakeInterlacedGif(53, 70), DecodeGif});
  files.push_back({"plain.gif", EncodeGif(Detailed(45, 31)), DecodeGif});
  files.push_back({"alpha32.bmp", EncodeBmp(Detailed(45, 31)), DecodeBmp});
  files.push_back({"bottom-up24.bmp", Make24BitBmp(Detailed(31, 45), false), DecodeBmp});
  files.push_back({"top-down24.bmp", Make24BitBmp(Detailed(31, 45), true), DecodeBmp});
  // Clears the alpha byte of every pixel. The loaded thumbnail must match whatever DecodeBmp makes
  // of such a file.
  Bitmap noAlpha = Detailed(20, 12);
  for (int y = 0; y < noAlpha.Height(); ++y)
    for (int x = 0; x < noAlpha.Width(); ++x) noAlpha.Scanline(y)[x * 4 + 3] = 0;
  files.push_back({"zero-alpha32.bmp", EncodeBmp(noAlpha), DecodeBmp});

  TempDir dir;
  for (const TFile& file : files) {
    SCOPED_TRACE(file.name);
    WriteFileAtomic(dir / file.name, file.bytes);
    // The reference is decoded whole from memory while the loader reads the file row by row, and
    // the two thumbnails must be exactly equal.
    const Bitmap picture = file.decode(file.bytes);
    for (const TSize size : kThumbnailSizes) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
      EXPECT_EQ(LoadedThumbnail(dir / file.name, size.width, size.height),
                WholePictureThumbnail(picture, size.width, size.height));
    }
  }
}

TEST(PictureThumbnails, JpegsAreDecodedAtAReducedScaleAndLookTheSame) {
  // A photograph-like picture: smooth shading with some fine detail. Decoded at half size its
  // finest pattern moves a few channel values by 2 levels.
  Bitmap photo(640, 400);
  for (int y = 0; y < photo.Height(); ++y)
    for (int x = 0; x < photo.Width(); ++x) {
      const double shade = 0.5 + 0.5 * std::sin(x / 40.0) * std::cos(y / 55.0);
      const int detail = (x * 7 + y * 13) % 9;
      photo.SetPixel(x, y,
                     0xFF000000u | TColor32(40 + shade * 180 + detail) << 16 |
                         TColor32(90 + 100 * y / photo.Height() + detail) << 8 | TColor32(200 - shade * 150));
    }
  const std::string jpeg = EncodeJpeg(photo, 90);
  TempDir dir;
  WriteFileAtomic(dir / "photo.jpg", jpeg);
  const Bitmap whole = DecodeJpeg(jpeg);
  for (const TSize size : kThumbnailSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const Bitmap thumbnail = LoadedThumbnail(dir / "photo.jpg", size.width, size.height);
    const Bitmap expected = WholePictureThumbnail(whole, size.width, size.height);
    // JPEG thumbnails need not match exactly. No byte may be more than 2 levels off, and under 1%
    // of bytes may be more than 1 level off.
    EXPECT_LE(MaxChannelDifference(thumbnail, expected), 2);
    EXPECT_LT(ShareDifferingByMoreThanOne(thumbnail, expected), 0.01);
  }
  // A picture no larger than its thumbnail is decoded at full scale.
  WriteFileAtomic(dir / "small.jpg", EncodeJpeg(Detailed(40, 30), 90));
  // 40 x 30 fits inside 300 x 200, so the comparison is exact. The expected side encodes the same
  // picture at the same quality.
  EXPECT_EQ(LoadedThumbnail(dir / "small.jpg", 300, 200),
            WholePictureThumbnail(DecodeJpeg(EncodeJpeg(Detailed(40, 30), 90)), 300, 200));
}

// Simplified reading took interlaced 16-bit pictures apart; rows put every pixel
// where the file has it.
TEST(PictureThumbnails, InterlacedSixteenBitAlphaPngKeepsItsPixelsInPlace) {
  const std::string png = MakePng({"", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false, false}, 5, 9);
  const Bitmap picture = DecodePng(png);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 5; ++x) {
      // The 16-bit alpha levels are 0, 32767 and 65535. Reduced to 8 bits they must read as 0, 127
      // and 255, which places each pixel.
      const int alpha = Sample(x, y, 3, 65535);
      EXPECT_EQ(picture.Pixel(x, y) >> 24, static_cast<TColor32>(alpha == 0       ? 0
                                                                 : alpha == 65535 ? 255
                                                                                  : 127))
          << x << "," << y;
    }
  TempDir dir;
  WriteFileAtomic(dir / "a.png", png);
  EXPECT_EQ(LoadedThumbnail(dir / "a.png", 3, 3), WholePictureThumbnail(picture, 3, 3));
}

TEST(PictureThumbnails, DamagedFilesThrowOrShrinkButNeverCrash) {
  using TReadRows = std::function<void(TPictureSource&, TPictureRowSink&)>;
  // Each case pairs a valid file with the row reader for its format.
  const std::pair<std::string, TReadRows> cases[] = {
      {MakePng({"", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, false}, 23, 17),
       [](TPictureSource& s, TPictureRowSink& r) { ReadPngRows(s, r); }},
      {MakePng({"", PNG_COLOR_TYPE_PALETTE, 8, false, true, false}, 23, 17),
       [](TPictureSource& s, TPictureRowSink& r) { ReadPngRows(s, r); }},
      {EncodeJpeg(Detailed(40, 33), 80), [](TPictureSource& s, TPictureRowSink& r) { ReadJpegRows(s, r, 1 << 24); }},
      {MakeInterlacedGif(23, 17), ReadGifRows},
      {EncodeBmp(Detailed(13, 9)), ReadBmpRows},
      {Make24BitBmp(Detailed(13, 9), true), ReadBmpRows},
  };
  const auto shrink = [](const TReadRows& read, std::string_view bytes) {
    Bitmap thumbnail(7, 5);
    TShrinkRowSink sink(thumbnail);
    TPictureSource source(bytes);
    // Exceptions from damaged data are swallowed. The case passes as long as reading and Finish on
    // a partly filled sink do not crash.
    try {
      read(source, sink);
    } catch (const std::exception&) {
    }
    sink.Finish();
  };
  for (const auto& [bytes, read] : cases) {
    // Tries every prefix in 5-byte steps, starting with the empty one and stopping short of the
    // full file.
    for (size_t length = 0; length < bytes.size(); length += 5) shrink(read, std::string_view(bytes).substr(0, length));
    std::string flipped = bytes;
    // Flipped bytes are never restored, so damage accumulates: the third call sees bytes 0, 11 and
    // 22 changed.
    for (size_t i = 0; i < flipped.size(); i += 11) {
      flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
      shrink(read, flipped);
    }
  }
  TempDir dir;
  // A PNG cut in half must make the loader throw std::runtime_error rather than return.
  WriteFileAtomic(dir / "cut.png", cases[0].first.substr(0, cases[0].first.size() / 2));
  Bitmap thumbnail(7, 5);
  EXPECT_THROW(TImageLoader().LoadToBitmap(dir / "cut.png", thumbnail), std::runtime_error);
}
