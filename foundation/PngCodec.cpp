#include "foundation/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "foundation/InflateCount.h"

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

uint32_t BE32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// What the image data of a width x height PNG unpacks to: every row a filter byte and the row's
// bits, an interlaced picture's rows those of its seven passes.
uint64_t PngRawBytes(std::string_view bytes, uint32_t width, uint32_t height) {
  if (bytes.size() < 29) return 0;
  const unsigned depth = static_cast<uint8_t>(bytes[24]);
  const unsigned colourType = static_cast<uint8_t>(bytes[25]);
  const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const auto rows = [&](int64_t columns, int64_t count) -> uint64_t {
    if (columns <= 0 || count <= 0) return 0;
    return static_cast<uint64_t>(count) * (1 + (static_cast<uint64_t>(columns) * depth * channels + 7) / 8);
  };
  const int64_t w = width, h = height;
  if (bytes[28] == 0) return rows(w, h);
  uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) total += rows(PNG_PASS_COLS(w, pass), PNG_PASS_ROWS(h, pass));
  return total;
}

// Deflate codes at most 258 bytes in 2 bits, so no stream is smaller than 1/1032 of what it
// unpacks to.
uint64_t LeastPngBytes(std::string_view bytes, uint32_t width, uint32_t height) {
  return PngRawBytes(bytes, width, height) / 1032;
}

// Calls `visit(data)` for each IDAT chunk's data in turn while it returns true: text and other
// chunks hold no pixels.
template <class Visit>
void ForEachIdat(std::string_view bytes, Visit visit) {
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const uint64_t length = BE32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IDAT" && !visit(bytes.substr(at + 8, static_cast<size_t>(length)))) break;
    if (type == "IEND") break;
    at += static_cast<size_t>(std::min<uint64_t>(12 + length, bytes.size() - at));
  }
}

uint64_t IdatBytes(std::string_view bytes) {
  uint64_t total = 0;
  ForEachIdat(bytes, [&](std::string_view data) {
    total += data.size();
    return true;
  });
  return total;
}

// The pixels of a width x height picture its image data fills, counted by inflating it without
// keeping what it holds, until `enough`.
uint64_t InflatedPngPixels(std::string_view bytes, uint32_t width, uint32_t height, uint64_t enough) {
  const uint64_t raw = PngRawBytes(bytes, width, height), pixels = uint64_t{width} * height;
  if (raw == 0) return 0;
  TInflateCount count((enough * raw + pixels - 1) / pixels, false);
  ForEachIdat(bytes, [&](std::string_view data) {
    return count.Feed(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  });
  return std::min(count.Count(), raw) * pixels / raw;
}

// libpng reads each chunk before the image data into a block as large as its length field
// claims, and with benign errors as warnings only warns of a length past the end of the file:
// such a length is refused here first. The image data itself is read in small pieces.
void CheckChunkLengths(TPictureSource& source) {
  char head[8];
  if (source.Read(head, 8) != 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(head), 0, 8) != 0) return;
  for (uint64_t at = 8; source.SeekTo(at) && source.Read(head, 8) == 8;) {
    const std::string_view header(head, 8);
    if (header.substr(4) == "IDAT") return;
    const uint64_t length = BE32(header, 0), left = source.Size() - at - 8;
    if (length > left)
      throw std::runtime_error("PNG header: chunk length " + std::to_string(length) + " at byte offset " +
                               std::to_string(at) + " exceeds the " + std::to_string(left) + " bytes left in the file");
    at += 12 + length;
  }
}

[[noreturn]] void Fail(const png_image& image, const char* stage) {
  throw std::runtime_error(std::string("PNG ") + stage + ": " + image.message);
}

}  // namespace

namespace {

// libpng reports errors by longjmp; the functions between setjmp and the error hold no
// C++ objects with destructors.
struct TPngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = "";
  ~TPngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<TPngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep data, size_t count) {
  if (static_cast<TPictureSource*>(png_get_io_ptr(png))->Read(data, count) != count) png_error(png, "file truncated");
}

// BGRA as libpng's simplified reading gives it: palette and grey expanded, 16-bit samples taken as linear and scaled,
// opaque pictures given an alpha channel. Returns the number of interlace passes.
int SetUpBgra(png_structp png, png_infop info, TPngInfo* pngInfo) {
  png_set_expand(png);
  const int colourType = png_get_color_type(png, info);
  png_bytep alpha = nullptr;
  int transparent = 0;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &transparent, nullptr);
  const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent > 0;
  if (pngInfo) pngInfo->HasAlpha = hasAlpha;
  const bool sixteen = png_get_bit_depth(png, info) == 16;
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, sixteen ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  if (sixteen) png_set_scale_16(png);
  if (!hasAlpha) png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_bgr(png);
  static const png_byte kUsed[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                   'i', 'C', 'C', 'P', 0, 's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed, static_cast<int>(sizeof kUsed / 5));
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return passes;
}

int ReadHeaderUnguarded(TPngReader& reader, TPictureSource& source, TPngInfo* info) {
  png_set_read_fn(reader.png, &source, ReadFromSource);
  png_set_benign_errors(reader.png, 1);
  // Wider pictures are refused at the header, before libpng sizes its row buffers by them.
  png_set_user_limits(reader.png, Bitmap::kMaxSide, Bitmap::kMaxSide);
  png_read_info(reader.png, reader.info);
  return SetUpBgra(reader.png, reader.info, info);
}

bool ReadHeader(TPngReader& reader, TPictureSource& source, TPngInfo* info, int& passes) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  passes = ReadHeaderUnguarded(reader, source, info);
  return true;
}

// Each pass of an interlaced picture fills only its own pixels of a row, at their places.
void ReadRowsUnguarded(TPngReader& reader, int passes, png_bytep row, TPictureRowSink& sink) {
  const int height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      png_read_row(reader.png, row, nullptr);
      if (passes == 1) {
        sink.Row(y, row, 0, 1);
      } else if (PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
        sink.Row(y, row, static_cast<int>(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass));
      }
    }
}

bool ReadRows(TPngReader& reader, int passes, png_bytep row, TPictureRowSink& sink) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  ReadRowsUnguarded(reader, passes, row, sink);
  return true;
}

// The whole picture; a large one only as far as its image data fills it.
class TPngBitmapSink : public TBitmapRowSink {
 public:
  TPngBitmapSink(Bitmap& bitmap, std::string_view bytes) : TBitmapRowSink(bitmap), FBytes(bytes) {}
  void Begin(int width, int height, int& leastWidth, int& leastHeight) override {
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    CheckPictureFits(IdatBytes(FBytes), LeastPngBytes(FBytes, w, h), width, height, "PNG");
    CheckPictureDecodes(FBytes.size(), width, height, "PNG", "its image data decodes to",
                        [&](uint64_t enough) { return InflatedPngPixels(FBytes, w, h, enough); });
    TBitmapRowSink::Begin(width, height, leastWidth, leastHeight);
  }

 private:
  std::string_view FBytes;
};

}  // namespace

Bitmap DecodePng(std::string_view bytes, TPngInfo* info) {
  Bitmap bitmap;
  TPngBitmapSink sink(bitmap, bytes);
  TPictureSource source(bytes);
  ReadPngRows(source, sink, info);
  return bitmap;
}

void ReadPngRows(TPictureSource& source, TPictureRowSink& sink, TPngInfo* info) {
  CheckChunkLengths(source);
  if (!source.SeekTo(0)) throw std::runtime_error("PNG header: file truncated");
  TPngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnPngError, OnPngWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.info) throw std::runtime_error("PNG: out of memory");
  int passes = 1;
  if (!ReadHeader(reader, source, info, passes)) throw std::runtime_error(std::string("PNG header: ") + reader.message);
  const int width = static_cast<int>(png_get_image_width(reader.png, reader.info));
  const int height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  CheckBitmapSize(width, height, "PNG");
  int leastWidth = 0, leastHeight = 0;
  sink.Begin(width, height, leastWidth, leastHeight);
  sink.RowSize(width, height);
  std::vector<png_byte> row(png_get_rowbytes(reader.png, reader.info));
  if (row.size() != static_cast<size_t>(width) * 4) throw std::runtime_error("PNG header: unexpected row size");
  if (!ReadRows(reader, passes, row.data(), sink)) throw std::runtime_error(std::string("PNG data: ") + reader.message);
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
