#include "foundation/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace p2 {

namespace {

// libjpeg reports fatal errors through error_exit, which by default ends the
// process; ours jumps back to the caller with the message.
struct TJpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}

void SetUpErrors(TJpegError& error) {
  jpeg_std_error(&error.mgr);
  error.mgr.error_exit = OnJpegError;
  error.mgr.emit_message = OnJpegMessage;
  error.message[0] = '\0';
}

// Adobe writes CMYK inverted; libjpeg leaves it as stored.
void CmykRowToBgra(const uint8_t* cmyk, uint8_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, out += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[0] = static_cast<uint8_t>(y * k / 255);
    out[1] = static_cast<uint8_t>(m * k / 255);
    out[2] = static_cast<uint8_t>(c * k / 255);
    out[3] = 255;
  }
}

// Every 8x8 block of the full-resolution component takes at least one bit.
uint64_t LeastJpegBytes(uint64_t width, uint64_t height) { return ((width + 7) / 8 * ((height + 7) / 8) + 7) / 8; }

// A source's bytes by index, read a block at a time without moving its reading position.
class TByteCursor {
 public:
  explicit TByteCursor(const TPictureSource& source) : FSource(source) {}
  uint64_t Size() const { return FSource.Size(); }
  uint8_t At(uint64_t i) {
    if (!FSource.File()) return static_cast<uint8_t>(FSource.Bytes()[i]);
    if (i < FStart || i - FStart >= FCount) {
      FStart = i;
      FCount = FSource.ReadAt(i, FBlock.data(), FBlock.size());
      if (FCount == 0) return 0;
    }
    return static_cast<uint8_t>(FBlock[i - FStart]);
  }

 private:
  const TPictureSource& FSource;
  std::vector<char> FBlock = std::vector<char>(65536);
  uint64_t FStart = 0, FCount = 0;
};

// The bytes of the entropy-coded segments, which alone hold pixels: comments, profiles and
// other marker segments do not count.
uint64_t EntropyBytes(const TPictureSource& source) {
  TByteCursor b(source);
  const auto at = [&](uint64_t i) { return b.At(i); };
  uint64_t total = 0;
  uint64_t i = 2;
  while (i + 1 < b.Size()) {
    if (at(i) != 0xFF || at(i + 1) == 0xFF) {
      ++i;
      continue;
    }
    const uint8_t marker = at(i + 1);
    if (marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 3 >= b.Size()) break;
    i += 2 + (uint64_t{at(i + 2)} << 8 | at(i + 3));
    if (marker != 0xDA) continue;
    // Scan data runs to the next marker other than a stuffed byte or a restart.
    while (i < b.Size()) {
      if (at(i) == 0xFF && i + 1 < b.Size() && at(i + 1) != 0x00 && (at(i + 1) < 0xD0 || at(i + 1) > 0xD7)) break;
      ++total;
      ++i;
    }
  }
  return total;
}

struct TJpegRows {
  TPictureSource& source;
  TPictureRowSink& sink;
  long memoryLimit;
  std::string sizeError;  // set when the sink refused the picture
};

// The smallest of the scales 1/8, 1/4, 1/2 and 1 giving at least the size the sink asks for.
// The other eighths round differently enough to show in a thumbnail.
void ChooseScale(jpeg_decompress_struct& cinfo, int leastWidth, int leastHeight) {
  cinfo.scale_denom = 8;
  for (unsigned n = 1; n <= 8; n *= 2) {
    cinfo.scale_num = n;
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width >= JDIMENSION(leastWidth) && cinfo.output_height >= JDIMENSION(leastHeight)) return;
  }
}

// Reads the header and tells the sink the sizes; false when the sink refused.
bool StartRows(jpeg_decompress_struct& cinfo, TJpegRows& rows) {
  jpeg_read_header(&cinfo, TRUE);
  cinfo.mem->max_memory_to_use = rows.memoryLimit;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  try {
    CheckBitmapSize(cinfo.image_width, cinfo.image_height, "JPEG");
    // A picture of several scans holds all its coefficients before its first row.
    if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components)
      CheckPictureFits(EntropyBytes(rows.source), LeastJpegBytes(cinfo.image_width, cinfo.image_height),
                       cinfo.image_width, cinfo.image_height, "JPEG");
    int leastWidth = 0, leastHeight = 0;
    rows.sink.Begin(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), leastWidth, leastHeight);
    ChooseScale(cinfo, leastWidth, leastHeight);
    rows.sink.RowSize(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  } catch (const std::exception& e) {
    rows.sizeError = e.what();
    return false;
  }
  return true;
}

// Runs the decompression; kept free of C++ objects with destructors between
// setjmp and longjmp.
bool DecodeRows(jpeg_decompress_struct& cinfo, TPictureSource& source, TJpegRows& rows) {
  if (source.File())
    jpeg_stdio_src(&cinfo, source.File());
  else
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(source.Bytes().data()),
                 static_cast<unsigned long>(source.Bytes().size()));
  if (!StartRows(cinfo, rows)) return false;
  const bool cmyk = cinfo.out_color_space == JCS_CMYK;
  jpeg_start_decompress(&cinfo);
  // The row buffers come from libjpeg's pool: a longjmp must not skip a destructor.
  const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, cinfo.output_width * 4, 1);
  JSAMPARRAY bgra = cmyk ? (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, cinfo.output_width * 4, 1) : row;
  const bool inverted = cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    if (cmyk) CmykRowToBgra(row[0], bgra[0], static_cast<int>(cinfo.output_width), inverted);
    rows.sink.Row(y, bgra[0], 0, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

void ReadRows(TPictureSource& source, TJpegRows& rows) {
  jpeg_decompress_struct cinfo;
  TJpegError error;
  SetUpErrors(error);
  cinfo.err = &error.mgr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw std::runtime_error(std::string("JPEG: ") + error.message);
  }
  jpeg_create_decompress(&cinfo);
  const bool ok = DecodeRows(cinfo, source, rows);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw std::length_error(rows.sizeError);
}

// The whole picture, refused when the entropy-coded data is too small for its size.
class TJpegBitmapSink : public TBitmapRowSink {
 public:
  TJpegBitmapSink(Bitmap& bitmap, uint64_t dataBytes) : TBitmapRowSink(bitmap), FDataBytes(dataBytes) {}
  void Begin(int width, int height, int& leastWidth, int& leastHeight) override {
    CheckPictureFits(FDataBytes, LeastJpegBytes(static_cast<uint64_t>(width), static_cast<uint64_t>(height)), width,
                     height, "JPEG");
    TBitmapRowSink::Begin(width, height, leastWidth, leastHeight);
  }

 private:
  uint64_t FDataBytes;
};

}  // namespace

bool JpegDataFits(std::string_view bytes, uint64_t width, uint64_t height) {
  return EntropyBytes(TPictureSource(bytes)) >= LeastJpegBytes(width, height);
}

void ReadJpegRows(TPictureSource& source, TPictureRowSink& sink, long memoryLimit) {
  TJpegRows rows{source, sink, memoryLimit, {}};
  ReadRows(source, rows);
}

Bitmap DecodeJpeg(std::string_view bytes) {
  Bitmap bitmap;
  TPictureSource source(bytes);
  TJpegBitmapSink sink(bitmap, EntropyBytes(source));
  ReadJpegRows(source, sink, 512L * 1024 * 1024);
  return bitmap;
}

std::string EncodeJpeg(const Bitmap& bitmap, int quality) {
  if (bitmap.Empty()) throw std::runtime_error("JPEG: cannot write an empty picture");
  jpeg_compress_struct cinfo;
  TJpegError error;
  SetUpErrors(error);
  cinfo.err = &error.mgr;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    throw std::runtime_error(std::string("JPEG: ") + error.message);
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(bitmap.Scanline(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace p2
