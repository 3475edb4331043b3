// Tiny picture files whose headers claim huge pictures: each decoder must refuse them before
// taking the memory. Its own program, because it replaces the global operator new to see the
// largest block the decoder asks for.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <new>
#include <string>

#include "foundation/Bitmap.h"
#include "foundation/GifCodec.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"

namespace {

bool gCounting = false;
size_t gLargest = 0;

}  // namespace

void* operator new(size_t size) {
  if (gCounting && size > gLargest) gLargest = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace p2 {
namespace {

void PutBE32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  PutBE32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A PNG whose header says 16384 x 16384 RGBA with one short deflate stream.
std::string TinyPng() {
  std::string header;
  PutBE32(header, 16384);
  PutBE32(header, 16384);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  std::string raw(64, '\0');
  std::string packed(128, '\0');
  uLongf packedSize = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(packedSize);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

// A GIF with a 16384 x 16384 screen and image and a few bytes of data.
std::string TinyGif() {
  std::string gif = "GIF89a";
  gif += std::string("\x00\x40\x00\x40\x80\x00\x00", 7);  // screen, 2-colour table
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
  gif += std::string("\x2c\x00\x00\x00\x00\x00\x40\x00\x40\x00", 10);  // image descriptor
  gif += std::string("\x02\x02\x44\x01\x00\x3b", 6);                   // LZW data, trailer
  return gif;
}

// A real 8 x 8 JPEG whose frame header is changed to say 16000 x 16000.
std::string TinyJpeg() {
  Bitmap bitmap(8, 8);
  bitmap.Fill(0xFF808080u);
  std::string jpeg = EncodeJpeg(bitmap, 90);
  const size_t sof = jpeg.find("\xff\xc0");
  if (sof == std::string::npos) return jpeg;
  jpeg[sof + 5] = '\x3e', jpeg[sof + 6] = '\x80';  // height 16000
  jpeg[sof + 7] = '\x3e', jpeg[sof + 8] = '\x80';  // width 16000
  return jpeg;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.bytes.size(), 1000u);
    gLargest = 0;
    gCounting = true;
    std::string error;
    try {
      c.decode(c.bytes);
    } catch (const std::exception& e) {
      error = e.what();
    }
    gCounting = false;
    EXPECT_NE(error.find("cannot hold a picture"), std::string::npos) << error;
    EXPECT_LT(gLargest, size_t{4} << 20);
  }
}

}  // namespace
}  // namespace p2
