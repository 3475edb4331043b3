// Small picture files whose headers claim huge pictures or chunks: each decoder must refuse
// them before taking the memory, also when junk (comments, text) pads the file to the size
// such a picture could have; thumbnails of them, and of large real pictures, never take a
// picture's memory. Its own program, because it counts every block taken from the heap.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/GifFile.h"
#include "common/HeapUse.h"
#include "common/PictureBytes.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "foundation/Bitmap.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/ImageLoader.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"

namespace p2 {
namespace {

using p2test::Deflate;
using p2test::PaddedFrameGif;
using p2test::PutBE32;
using p2test::PutPngChunk;

// A PNG of `side` x `side` pixels of the given depth and colour type whose image data unpacks
// to `raw`, with `text` bytes of text before it.
std::string Png(uint32_t side, char depth, char colourType, const std::string& raw, size_t text = 0) {
  std::string header;
  PutBE32(header, side);
  PutBE32(header, side);
  header += std::string{depth, colourType, 0, 0, 0};
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutPngChunk(png, "IHDR", header);
  if (text) PutPngChunk(png, "tEXt", "Comment" + std::string(1, '\0') + std::string(text, 'x'));
  PutPngChunk(png, "IDAT", Deflate(raw));
  PutPngChunk(png, "IEND", "");
  return png;
}

// A PNG whose header says 16384 x 16384 RGBA with one short deflate stream.
std::string TinyPng() { return Png(16384, 8, 6, std::string(64, '\0')); }

// 16384 x 16384 at one bit per pixel, padded with text to the smallest size its rows pack to.
std::string PaddedPng() { return Png(16384, 1, 0, std::string(64, '\0'), 33000); }

// A real 4096 x 4096 picture, one bit per pixel: its thumbnail needs no 64 MiB.
std::string LargeRealPng() {
  std::string raw;
  for (int y = 0; y < 4096; ++y) raw += std::string(1, '\0') + std::string(512, y % 64 < 32 ? '\x0f' : '\xf0');
  return Png(4096, 1, 0, raw);
}

// A 3 x 2 PNG of 170 bytes whose chunk of `type` after the header claims `claimed` bytes.
std::string ClaimingPng(const char* type, uint32_t claimed) {
  std::string header;
  PutBE32(header, 3);
  PutBE32(header, 2);
  header += std::string{8, 6, 0, 0, 0};
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutPngChunk(png, "IHDR", header);
  PutBE32(png, claimed);
  png += type;
  png += "Comment";
  png.resize(170, '\0');
  return png;
}

// A PNG a million pixels wide and one high, 16 bits a channel, with a few bytes of data.
std::string WidePng() {
  std::string header;
  PutBE32(header, 1000000);
  PutBE32(header, 1);
  header += std::string{16, 6, 0, 0, 0};
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutPngChunk(png, "IHDR", header);
  PutPngChunk(png, "IDAT", Deflate(std::string(64, '\0')));
  PutPngChunk(png, "IEND", "");
  return png;
}

// A GIF with a 16384 x 16384 screen and image and a few bytes of data.
std::string TinyGif() { return PaddedFrameGif(16384, 16384, 0); }

// The same with a comment block of `padding` bytes before the image.
std::string PaddedGif(size_t padding) {
  const std::string gif = TinyGif();
  std::string comment = "\x21\xfe";
  for (size_t left = padding; left > 0;) {
    const size_t n = std::min<size_t>(left, 255);
    comment += static_cast<char>(n) + std::string(n, 'x');
    left -= n;
  }
  comment += '\0';
  return gif.substr(0, 19) + comment + gif.substr(19);
}

struct TGifFrame {
  int Left, Top, Width, Height;
  bool Solid = false;  // of one colour, else of stripes
};

// An animation made with giflib: a screen and frames of a 16-colour table.
std::string AnimatedGif(int width, int height, const std::vector<TGifFrame>& frames) {
  return p2test::WriteGif(width, height, [&](GifFileType* gif) {
    for (const TGifFrame& frame : frames) {
      EGifPutImageDesc(gif, frame.Left, frame.Top, frame.Width, frame.Height, false, nullptr);
      std::vector<GifByteType> line(static_cast<size_t>(frame.Width));
      for (int y = 0; y < frame.Height; ++y) {
        for (int x = 0; x < frame.Width; ++x)
          line[static_cast<size_t>(x)] = static_cast<GifByteType>(frame.Solid ? 7 : (x / 64 + y / 32) % 16);
        EGifPutLine(gif, line.data(), frame.Width);
      }
    }
  });
}

// A real 8 x 8 JPEG whose frame header is changed to say side x side (16000 at most), with
// `comments` comment segments of 65000 bytes after the header.
std::string TinyJpeg(unsigned side = 16000, int comments = 0) {
  Bitmap bitmap(8, 8);
  bitmap.Fill(0xFF808080u);
  std::string jpeg = EncodeJpeg(bitmap, 90);
  const size_t sof = jpeg.find("\xff\xc0");
  if (sof == std::string::npos) return jpeg;
  jpeg[sof + 5] = jpeg[sof + 7] = static_cast<char>(side >> 8);
  jpeg[sof + 6] = jpeg[sof + 8] = static_cast<char>(side & 0xFF);
  std::string padding;
  for (int i = 0; i < comments; ++i) padding += std::string("\xff\xfe\xfd\xea", 4) + std::string(65000, 'x');
  return jpeg.insert(2, padding);
}

// A real 8 x 8 progressive JPEG whose frame header says side x side, with `comments` comment
// segments of 65000 bytes after the header: its every coefficient is held before a row.
std::string ProgressiveJpeg(unsigned side, int comments = 0) {
  std::string jpeg = p2test::RawJpeg(JCS_RGB, {0x80, 0x80, 0x80}, 8, 8, {.Quality = 75, .Progressive = true});
  const size_t sof = jpeg.find("\xff\xc2");
  jpeg[sof + 5] = jpeg[sof + 7] = static_cast<char>(side >> 8);
  jpeg[sof + 6] = jpeg[sof + 8] = static_cast<char>(side & 0xFF);
  for (int i = 0; i < comments; ++i) jpeg.insert(2, std::string("\xff\xfe\xfd\xea", 4) + std::string(65000, 'x'));
  return jpeg;
}

// A real JPEG with a segment of `marker` after its header claiming 65533 bytes, cut short.
std::string CutSegmentJpeg(char marker) {
  Bitmap bitmap(8, 8);
  bitmap.Fill(0xFF808080u);
  return EncodeJpeg(bitmap, 90).insert(2, std::string{'\xff', marker, '\xff', '\xff'} + "Exif");
}

// A GIF whose extension of `label` claims a 255-byte block of which the file holds a few.
std::string CutExtensionGif(char label) {
  return TinyGif().substr(0, 19) + std::string{'\x21', label, '\xff'} + "NETSCAPE2.0";
}

template <class Work>
size_t LargestAllocation(Work work) {
  return p2test::MeasureHeapUse(work).LargestBlock;
}

TEST(HostilePictures, TinyFilesWithHugeHeadersAreRefusedWithoutTheirMemory) {
  struct Case {
    const char* name;
    std::string bytes;
    Bitmap (*decode)(std::string_view);
  };
  const Case cases[] = {
      {"PNG", TinyPng(), [](std::string_view b) { return DecodePng(b); }},
      {"GIF", TinyGif(), DecodeGif},
      {"JPEG", TinyJpeg(), DecodeJpeg},
      {"padded PNG", PaddedPng(), [](std::string_view b) { return DecodePng(b); }},
      {"padded GIF", PaddedGif(25000), DecodeGif},
      {"padded JPEG", TinyJpeg(16384, 9), DecodeJpeg},
      // Padding inside the image's own data: a 1 x 1 image, and an image as large as the screen.
      {"GIF of a padded pixel", PaddedFrameGif(16384, 1, 100), DecodeGif},
      {"GIF of a padded screen", PaddedFrameGif(16384, 16384, 100), DecodeGif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.bytes.size(), 600000u);
    std::string error;
    const size_t largest = LargestAllocation([&] {
      try {
        c.decode(c.bytes);
      } catch (const std::exception& e) {
        error = e.what();
      }
    });
    EXPECT_NE(error.find("cannot hold a picture"), std::string::npos) << error;
    EXPECT_LT(largest, size_t{4} << 20);
  }
}

// A GIF with a 16384 x 16384 screen and `frames` images of one pixel, each of a few bytes.
std::string OnePixelFramesGif(int frames) {
  const std::string gif = PaddedFrameGif(16384, 1, 0);
  std::string many = gif.substr(0, 19);
  for (int i = 0; i < frames; ++i) many += gif.substr(19, 15);
  return many + ";";
}

// Files whose compressed data would pack a huge picture at its best ratio but decodes to
// nothing or next to nothing: zero bytes where the LZW codes or the deflate stream should be,
// a megabyte of one-pixel frames. Refused for what the data decodes to, in memory in proportion
// to the file, never the picture's.
TEST(HostilePictures, DataIsCountedAtWhatItDecodesTo) {
  struct Case {
    const char* name;
    std::string bytes;
    Bitmap (*decode)(std::string_view);
    const char* reason;
  };
  const auto png = [](std::string_view b) { return DecodePng(b); };
  const auto zeroPng = [](char depth, char colourType, size_t zeros) {
    std::string header;
    PutBE32(header, 16384);
    PutBE32(header, 16384);
    header += std::string{depth, colourType, 0, 0, 0};
    std::string file("\x89PNG\r\n\x1a\n", 8);
    PutPngChunk(file, "IHDR", header);
    PutPngChunk(file, "IDAT", std::string(zeros, '\0'));
    PutPngChunk(file, "IEND", "");
    return file;
  };
  const Case cases[] = {
      {"GIF of 16384 x 16384", PaddedFrameGif(16384, 16384, 400), DecodeGif, "(its frames decode to 0 pixels)"},
      {"GIF of 8192 x 8192", PaddedFrameGif(8192, 8192, 102), DecodeGif, "(its frames decode to 0 pixels)"},
      {"GIF of many frames", OnePixelFramesGif(70000), DecodeGif, "(its frames decode to 70000 pixels)"},
      {"PNG of RGBA", zeroPng(8, 6, 1042000), png, "(its image data decodes to 0 pixels)"},
      {"PNG of one bit", zeroPng(1, 0, 33000), png, "(its image data decodes to 0 pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] {
      try {
        c.decode(c.bytes);
      } catch (const std::exception& e) {
        error = e.what();
      }
    });
    EXPECT_NE(error.find("cannot hold a picture"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_LT(use.PeakBytes, (size_t{64} << 20) + 300 * c.bytes.size());
  }
}

// Real PNGs larger than the pixels every picture may take, ours and ImageMagick's (interlaced,
// 16 bits a channel): their data fills them, so they are read.
TEST(HostilePictures, LargePngsTheirDataFillsAreRead) {
  ASSERT_EQ(p2test::RunCommandWithStatus("command -v convert-im6.q16").status, 0)
      << "ImageMagick is not installed (scripts/install-deps installs it)";
  p2test::TempDir dir;
  const auto imageMagick = [&](const std::string& arguments) {
    const fs::path file = dir / "made.png";
    p2test::RunCommand("convert-im6.q16 " + arguments + " '" + file.string() + "'");
    return ReadFileBytes(file);
  };
  const std::pair<const char*, std::string> files[] = {
      {"one bit", LargeRealPng()},
      {"interlaced", imageMagick("-size 4096x2100 gradient:red-blue -depth 8 -interlace PNG")},
      {"16 bits", imageMagick("-size 3000x3000 gradient:red-blue -depth 16")},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Bitmap picture;
    try {
      picture = DecodePng(bytes);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_GT(static_cast<uint64_t>(picture.Width()) * static_cast<uint64_t>(picture.Height()), kPicturePixelsFree);
    if (!picture.Empty()) {
      EXPECT_EQ(picture.Pixel(picture.Width() - 1, picture.Height() - 1) >> 24, 255u);
    }
  }
}

// Chunks, segments and blocks whose lengths claim more than the file holds, and a PNG wider
// than any picture drawn: refused or read to the end of the file without taking what they
// claim, whole and as thumbnails.
TEST(HostilePictures, LengthsBeyondTheFileAreRefusedBeforeAllocating) {
  p2test::TempDir dir;
  const std::pair<std::string, std::string> files[] = {
      {"text.png", ClaimingPng("tEXt", 0x40000025)},
      {"compressed text.png", ClaimingPng("zTXt", 0x40000025)},
      {"international text.png", ClaimingPng("iTXt", 0x7FFFFFFF)},
      {"profile.png", ClaimingPng("iCCP", 0x40000025)},
      {"suggested palette.png", ClaimingPng("sPLT", 0x40000025)},
      {"exif.png", ClaimingPng("eXIf", 0x40000025)},
      {"private.png", ClaimingPng("prIv", 0x40000025)},
      {"wide.png", WidePng()},
      {"comment.jpg", CutSegmentJpeg('\xfe')},
      {"exif.jpg", CutSegmentJpeg('\xe1')},
      {"application.gif", CutExtensionGif('\xff')},
      {"comment.gif", CutExtensionGif('\xfe')},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const fs::path file = dir / name;
    WriteFileAtomic(file, bytes);
    std::string error;
    const auto peak = [&](auto work) {
      return p2test::MeasureHeapUse([&] {
               try {
                 work();
               } catch (const std::exception& e) {
                 error = e.what();
               }
             })
          .PeakBytes;
    };
    Bitmap whole, thumbnail(96, 96);
    EXPECT_LT(peak([&] { LoadPictureFile(file, whole); }), size_t{1} << 20);
    const bool png = name.ends_with(".png");  // the other readers may draw what there is
    EXPECT_TRUE(!png || !error.empty()) << "whole";
    error.clear();
    EXPECT_LT(peak([&] { TImageLoader().LoadToBitmap(file, thumbnail); }), size_t{1} << 20);
    EXPECT_TRUE(!png || !error.empty()) << "thumbnail";
  }
}

// A thumbnail is shrunk while the rows come: a lying header fails on the missing data or
// gives a thumbnail of what is there, and a large real picture never lies whole in memory.
TEST(HostilePictures, ThumbnailsNeverTakeThePicturesMemory) {
  p2test::TempDir dir;
  const std::pair<const char*, std::string> files[] = {
      {"padded.png", PaddedPng()},
      {"padded.gif", PaddedGif(25000)},
      {"padded.jpg", TinyJpeg(16384, 9)},
      {"tiny.png", TinyPng()},
      {"tiny.gif", TinyGif()},
      {"tiny.jpg", TinyJpeg()},
      {"padded pixel.gif", PaddedFrameGif(16384, 1, 100)},
      {"padded screen.gif", PaddedFrameGif(16384, 16384, 100)},
      {"progressive.jpg", ProgressiveJpeg(6000)},
      {"padded progressive.jpg", ProgressiveJpeg(6000, 2)},
      {"real 4096.png", LargeRealPng()},
      {"real progressive.jpg", ProgressiveJpeg(8)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteFileAtomic(dir / name, bytes);
    Bitmap thumbnail(96, 96);
    bool drawn = false;
    const size_t largest = LargestAllocation([&] {
      try {
        drawn = TImageLoader().LoadToBitmap(dir / name, thumbnail);
      } catch (const std::exception&) {
      }
    });
    EXPECT_LT(largest, size_t{4} << 20);
    if (std::string(name).starts_with("real")) {
      EXPECT_TRUE(drawn);
      EXPECT_EQ(thumbnail.Pixel(48, 0) >> 24, 255u);
    }
  }
}

// GIFs whose frames fill their screen are read whole in the memory of the screen: large
// pictures, one of a single colour (which LZW packs close to the most it can), an animation whose first frame is small
// and whose second covers the screen, and a screen a little larger than its only frame.
TEST(HostilePictures, GifsWhoseFramesFillTheirScreenAreRead) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<TGifFrame> frames;
  };
  const Case cases[] = {
      {"large", 3000, 2000, {{0, 0, 3000, 2000}}},
      {"large of one colour", 4096, 4096, {{0, 0, 4096, 4096, true}}},
      {"large animation", 4096, 4096, {{10, 10, 8, 8}, {0, 0, 4096, 4096, true}}},
      {"animation", 600, 400, {{10, 10, 8, 8}, {0, 0, 600, 400}}},
      {"margin", 640, 480, {{20, 20, 600, 400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = AnimatedGif(c.width, c.height, c.frames);
    Bitmap picture;
    const size_t largest = LargestAllocation([&] { picture = DecodeGif(bytes); });
    ASSERT_EQ(picture.Width(), c.width);
    ASSERT_EQ(picture.Height(), c.height);
    EXPECT_LE(largest, static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4);
    // The first frame is the picture, on a transparent screen.
    const TGifFrame first = c.frames.front();
    EXPECT_EQ(picture.Pixel(first.Left, first.Top) >> 24, 255u);
    EXPECT_EQ(picture.Pixel(first.Left + first.Width - 1, first.Top + first.Height - 1) >> 24, 255u);
    if (first.Left > 0) {
      EXPECT_EQ(picture.Pixel(0, 0), 0u);
    }
  }
}

}  // namespace
}  // namespace p2
