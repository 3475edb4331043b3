#include "foundation/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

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

// Runs the decompression; kept free of C++ objects with destructors between
// setjmp and longjmp.
bool DecodeInto(jpeg_decompress_struct& cinfo, std::string_view bytes, Bitmap& bitmap, std::string& sizeError) {
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  try {
    CheckBitmapSize(cinfo.image_width, cinfo.image_height, "JPEG");
    CheckPictureFits(bytes.size(), LeastJpegBytes(cinfo.image_width, cinfo.image_height), cinfo.image_width,
                     cinfo.image_height, "JPEG");
    bitmap.Resize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
  } catch (const std::exception& e) {
    sizeError = e.what();
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  // The row buffer comes from libjpeg's pool: a longjmp must not skip a destructor.
  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
           : nullptr;
  const bool inverted = cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW row = cmyk ? cmykRow[0] : bitmap.Scanline(y);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    if (cmyk) CmykRowToBgra(cmykRow[0], bitmap.Scanline(y), bitmap.Width(), inverted);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

Bitmap DecodeJpeg(std::string_view bytes) {
  jpeg_decompress_struct cinfo;
  TJpegError error;
  SetUpErrors(error);
  cinfo.err = &error.mgr;
  Bitmap bitmap;
  std::string sizeError;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw std::runtime_error(std::string("JPEG: ") + error.message);
  }
  jpeg_create_decompress(&cinfo);
  const bool ok = DecodeInto(cinfo, bytes, bitmap, sizeError);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw std::length_error(sizeError);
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
