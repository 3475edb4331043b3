// BMP pictures: whole, row by row, and as a thumbnail from a file.

#include <cstddef>
#include <cstdint>

#include "foundation/BmpCodec.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/PictureFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const p2fuzz::TPictureFormat format{".bmp", p2::DecodeBmp, p2::ReadBmpRows};
  p2fuzz::FuzzPicture(format, p2fuzz::Bytes(data, size));
  return 0;
}
