/*
 * Draws a file's picture into a bitmap, choosing the decoder by the lower-cased extension.
 * LoadToBitmap streams picture files through a row reader into a shrinking sink, while
 * LoadPictureFile decodes the whole file into memory. Other files fall back to an icon drawer
 * installed process-wide under a mutex, and the icon is stretched into the aspect-fitted rectangle
 * of the destination.
 */
#include "foundation/ImageLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "foundation/BmpCodec.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/JpegCodec.h"
#include "foundation/PictureRows.h"
#include "foundation/PngCodec.h"
#include "foundation/StringUtils.h"

namespace p2 {

// Only one axis of `rect` changes; the other keeps its full span. For example, with rect
// (0,0,100,80) and a 200x100 picture, newHeight is 100*100/200 = 50, Top is (80-50)/2 = 15 and
// Bottom is 65.
void FitRectToAspect(TRect& rect, int width, int height) {
  if (width == 0 || height == 0) return;
  const int64_t rectWidth = rect.Width(), rectHeight = rect.Height();
  if (height < width) {
    // The product is taken in 64 bits so that large sizes cannot overflow int before the division.
    const int newHeight = static_cast<int>(int64_t{height} * rectWidth / width);
    rect.Top = static_cast<int>((rectHeight - newHeight) / 2);
    rect.Bottom = rect.Top + newHeight;
  } else {
    const int newWidth = static_cast<int>(int64_t{width} * rectHeight / height);
    rect.Left = static_cast<int>((rectWidth - newWidth) / 2);
    rect.Right = rect.Left + newWidth;
  }
}

namespace {

using TDecode = Bitmap (*)(std::string_view bytes);
using TReadRows = void (*)(TPictureSource& source, TPictureRowSink& sink);

// libjpeg's buffers for one thumbnail; only progressive files need much.
constexpr long kJpegThumbnailMemory = 192L * 1024 * 1024;

// PNG and JPEG get captureless lambdas that become plain function pointers, since their readers
// take other parameters, JPEG's the memory limit.
TReadRows PictureRowReaderFor(const fs::path& file) {
  const std::string ext = LowerAscii(PathToUtf8(file.extension()));
  if (ext == ".png") return [](TPictureSource& source, TPictureRowSink& sink) { ReadPngRows(source, sink); };
  if (ext == ".jpg" || ext == ".jpeg")
    return [](TPictureSource& source, TPictureRowSink& sink) { ReadJpegRows(source, sink, kJpegThumbnailMemory); };
  if (ext == ".gif") return ReadGifRows;
  if (ext == ".bmp") return ReadBmpRows;
  return nullptr;
}

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Shrinks the picture into `dest` as it is decoded. False for a missing file.
bool ShrinkPictureFile(const fs::path& file, TReadRows readRows, Bitmap& dest) {
  std::error_code error;
  // A missing or non-regular file gives false without throwing, but a file that exists and fails
  // to open throws with the errno text.
  if (!fs::is_regular_file(file, error)) return false;
  const std::unique_ptr<std::FILE, TFileCloser> opened(std::fopen(file.c_str(), "rb"));
  if (!opened) throw std::runtime_error(PathToUtf8(file) + ": " + std::strerror(errno));
  TPictureSource source(opened.get());
  TShrinkRowSink sink(dest);
  // Finish runs only when readRows returns; a decoding exception skips it, and the unique_ptr
  // still closes the file.
  readRows(source, sink);
  sink.Finish();
  return true;
}

// Null for a file that is not a picture.
TDecode PictureDecoderFor(const fs::path& file) {
  const std::string ext = LowerAscii(PathToUtf8(file.extension()));
  if (ext == ".png") return [](std::string_view bytes) { return DecodePng(bytes); };
  if (ext == ".jpg" || ext == ".jpeg") return DecodeJpeg;
  if (ext == ".gif") return DecodeGif;
  if (ext == ".bmp") return DecodeBmp;
  return nullptr;
}

}  // namespace

bool LoadPictureFile(const fs::path& file, Bitmap& bitmap) {
  const TDecode decode = PictureDecoderFor(file);
  std::error_code error;
  if (!decode || !fs::is_regular_file(file, error)) return false;
  bitmap = decode(ReadFileBytes(file));
  return true;
}

namespace {

// The lock guards every read and write of gIconDrawer.
std::mutex gDrawerLock;
TImageLoader::TFileIconDrawer gIconDrawer;

}  // namespace

void TImageLoader::SetFileIconDrawer(TFileIconDrawer drawer) {
  std::lock_guard lock(gDrawerLock);
  gIconDrawer = std::move(drawer);
}

bool TImageLoader::LoadToBitmap(const fs::path& file, Bitmap& dest) const {
  // Pictures are shrunk row by row: a thumbnail never holds the whole picture.
  if (const TReadRows readRows = PictureRowReaderFor(file)) return ShrinkPictureFile(file, readRows, dest);
  Bitmap work;
  TFileIconDrawer drawer;
  {
    std::lock_guard lock(gDrawerLock);
    // The drawer is copied under the lock and called after it is released, so a concurrent
    // SetFileIconDrawer cannot replace it mid-call.
    drawer = gIconDrawer;
  }
  if (!drawer || !drawer(file, work)) return false;
  // An icon of zero width or height leaves this rectangle spanning all of dest.
  TRect rect{0, 0, dest.Width(), dest.Height()};
  FitRectToAspect(rect, work.Width(), work.Height());
  StretchBitmap(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), work, true);
  return true;
}

}  // namespace p2
