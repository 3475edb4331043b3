/*
 * Reads the image resource section of a PSD, walking its "8BIM" entries and keeping only the
 * thumbnail resource, with each resource bounded by its own size and the section end. A JPEG
 * thumbnail is decoded with libjpeg into a bitmap with alpha 255. libjpeg errors longjmp back to
 * DecodePsdThumbnail, which destroys the decompressor and returns false, so a broken thumbnail
 * only leaves the bitmap empty.
 */
#include "character/PsdFileResource.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "foundation/JpegCodec.h"

namespace p2 {
namespace {

constexpr uint32_t kThumbnailResource = 1036;
// The thumbnail format value this code decodes; any other format is only sized.
constexpr int kJpegRgbFormat = 1;
constexpr int kMaxThumbnailSide = 4096;

// libjpeg reports errors through this manager, which jumps back to the
// decoder instead of ending the process.
struct TJpegError {
  jpeg_error_mgr Manager;
  // Manager must stay the first member: JpegErrorExit casts libjpeg's error pointer back to
  // TJpegError.
  std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  // Makes setjmp in DecodePsdThumbnail return 1 instead of libjpeg ending the process.
  std::longjmp(error->Jump, 1);
}

// Discards libjpeg's warnings and trace messages.
void JpegSilence(j_common_ptr, int) {}

}  // namespace

bool DecodePsdThumbnail(std::string_view data, Bitmap& picture, int maxSide) {
  if (data.empty()) return false;
  jpeg_decompress_struct info{};
  TJpegError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  error.Manager.emit_message = JpegSilence;
  // Everything that must survive the jump lives outside this frame's locals
  // that change after setjmp.
  Bitmap decoded;
  std::vector<uint8_t> row;
  // setjmp returns 0 on the first pass and nonzero only after a libjpeg error.
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // A header claiming more pixels than the data could code is refused before their memory.
  if (static_cast<int64_t>(info.image_width) > maxSide || static_cast<int64_t>(info.image_height) > maxSide ||
      !JpegDataFits(data, info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Asks libjpeg for 3 bytes per pixel, matching the row buffer below.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  decoded.Resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  row.resize(static_cast<size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = static_cast<int>(info.output_scanline);
    // A short read stops decoding; the rows not reached stay as Resize left them.
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    uint8_t* line = decoded.Scanline(y);
    for (size_t x = 0; x < info.output_width; ++x) {
      // Each RGB triple is stored as bytes B, G, R, 255.
      line[4 * x] = row[3 * x + 2];
      line[4 * x + 1] = row[3 * x + 1];
      line[4 * x + 2] = row[3 * x];
      line[4 * x + 3] = 0xFF;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // `picture` changes only after a full decode.
  picture = std::move(decoded);
  return true;
}

void TPsdFileResourceThumbnail::LoadFromStream(TFileStreamBuf& reader, int64_t dataEnd) {
  // Six 4-byte fields and two 2-byte fields: 28 bytes. Shorter data leaves the thumbnail as it
  // was.
  if (reader.Position() + 28 > dataEnd) return;
  FImageFormat = static_cast<int32_t>(reader.ReadBin(4));
  FWidth = static_cast<int32_t>(reader.ReadBin(4));
  FHeight = static_cast<int32_t>(reader.ReadBin(4));
  FWidthbytes = static_cast<int32_t>(reader.ReadBin(4));
  FWidthHeight = static_cast<int32_t>(reader.ReadBin(4));
  FDataLength = static_cast<int32_t>(reader.ReadBin(4));
  FPixcelBit = static_cast<int32_t>(reader.ReadBin(2));
  FPlaneCount = static_cast<int32_t>(reader.ReadBin(2));
  // A broken thumbnail leaves it empty; the picture stays usable.
  FBitmap = Bitmap();
  // Sides outside 1..4096 leave the bitmap empty.
  if (FWidth <= 0 || FHeight <= 0 || FWidth > kMaxThumbnailSide || FHeight > kMaxThumbnailSide) return;
  const int64_t available = dataEnd - reader.Position();
  if (FImageFormat != kJpegRgbFormat) {
    // Sized only when the resource holds rows of that many pixels.
    if (FWidthbytes >= int64_t{FWidth} * 3 && int64_t{FWidthbytes} * FHeight <= available)
      FBitmap.Resize(FWidth, FHeight);
    return;
  }
  // The data length is read as unsigned and cut to what the resource holds.
  const int64_t length = std::min<int64_t>(static_cast<uint32_t>(FDataLength), available);
  const std::string_view data(reinterpret_cast<const char*>(reader.Span(reader.Position(), length)),
                              static_cast<size_t>(length));
  DecodePsdThumbnail(data, FBitmap, kMaxThumbnailSide);
}

void TPsdFileResource::LoadFromStream(TFileStreamBuf& reader) {
  // The section length may not run past the end of the file.
  const int64_t length = reader.ReadLength(reader.Size(), "Image resource section", "its section");
  FSize = static_cast<int32_t>(length);
  const int64_t sectionEnd = reader.Position() + length;
  while (reader.Position() < sectionEnd) {
    if (sectionEnd - reader.Position() < 4 || reader.ReadStr(4) != "8BIM") break;
    const uint32_t id = reader.ReadBin(2);
    const int nameLength = reader.ReadByte();
    reader.ReadStrPascal2(nameLength);
    const int64_t size = reader.ReadLength(sectionEnd, "Image resource", "its section");
    const int64_t dataStart = reader.Position();
    const int64_t dataEnd = dataStart + size;
    if (id == kThumbnailResource) FThumbnail.LoadFromStream(reader, dataEnd);
    // Resource data is padded to an even length.
    reader.Seek(std::min(dataEnd + (size & 1), sectionEnd));
  }
  // Leaves the reader at the section end however the loop stopped.
  reader.Seek(sectionEnd);
}

}  // namespace p2
