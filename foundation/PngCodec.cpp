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

[[noreturn]] void Fail(const png_image& image, const char* stage) {
  throw std::runtime_error(std::string("PNG ") + stage + ": " + image.message);
}

}  // namespace

Bitmap DecodePng(std::string_view bytes, TPngInfo* info) {
  TPngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) Fail(png.image, "header");
  if (info) info->HasAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  CheckBitmapSize(png.image.width, png.image.height, "PNG");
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
