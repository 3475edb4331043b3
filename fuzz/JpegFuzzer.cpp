// JPEG pictures: whole, row by row, and as a thumbnail from a file.

#include <cstddef>
#include <cstdint>

#include "foundation/JpegCodec.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/PictureFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The thumbnail loader's limit on libjpeg's own buffers.
  static const p2fuzz::TPictureFormat format{
      ".jpg", p2::DecodeJpeg,
      [](p2::TPictureSource& source, p2::TPictureRowSink& sink) { p2::ReadJpegRows(source, sink, 192L << 20); }};
  p2fuzz::FuzzPicture(format, p2fuzz::Bytes(data, size));
  return 0;
}
