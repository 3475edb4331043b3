#include "foundation/PngCodec.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace p2 {

namespace {

// png_image owns libpng's state; freeing it on every path keeps errors from leaking.
struct TPngImage {
  png_image image;
  TPngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~TPngImage() { png_image_free(&image); }
};

// Deflate codes at most 258 bytes in 2 bits, so no stream is smaller than 1/1032 of what it
// unpacks to; unpacked, every row is a filter byte and the row's bits.
uint64_t LeastPngBytes(std::string_view bytes, uint64_t width, uint64_t height) {
  if (bytes.size() < 26) return 0;
  const unsigned depth = static_cast<uint8_t>(bytes[24]);
  const unsigned colourType = static_cast<uint8_t>(bytes[25]);
  const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const uint64_t rowBytes = 1 + (width * depth * channels + 7) / 8;
  return rowBytes * height / 1032;
}

[[noreturn]] void Fail(const png_image& image, const char* stage) {
  throw std::runtime_error(std::string("PNG ") + stage + ": " + image.message);
}

}  // namespace

Bitmap DecodePng(std::string_view bytes, TPngInfo* info) {
  TPngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) Fail(png.image, "header");
  if (info) info->HasAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  CheckBitmapSize(png.image.width, png.image.height, "PNG");
  CheckPictureFits(bytes.size(), LeastPngBytes(bytes, png.image.width, png.image.height), png.image.width,
                   png.image.height, "PNG");
  Bitmap bitmap(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  png.image.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&png.image, nullptr, bitmap.Bits(), bitmap.Stride(), nullptr)) Fail(png.image, "data");
  return bitmap;
}

std::string EncodePng(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw std::runtime_error("PNG: cannot write an empty picture");
  TPngImage png;
  png.image.width = static_cast<png_uint_32>(bitmap.Width());
  png.image.height = static_cast<png_uint_32>(bitmap.Height());
  png.image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, bitmap.Bits(), bitmap.Stride(), nullptr))
    Fail(png.image, "write");
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, bitmap.Bits(), bitmap.Stride(), nullptr))
    Fail(png.image, "write");
  out.resize(size);
  return out;
}

}  // namespace p2
