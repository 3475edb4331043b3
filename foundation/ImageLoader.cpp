#include "foundation/ImageLoader.h"

#include <mutex>

#include "foundation/BmpCodec.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"
#include "foundation/StringUtils.h"

namespace p2 {

void FitRectToAspect(TRect& rect, int width, int height) {
  if (width == 0 || height == 0) return;
  const int64_t rectWidth = rect.Width(), rectHeight = rect.Height();
  if (height < width) {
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

std::mutex gDrawerLock;
TImageLoader::TFileIconDrawer gIconDrawer;

}  // namespace

void TImageLoader::SetFileIconDrawer(TFileIconDrawer drawer) {
  std::lock_guard lock(gDrawerLock);
  gIconDrawer = std::move(drawer);
}

bool TImageLoader::LoadToBitmap(const fs::path& file, Bitmap& dest) const {
  Bitmap work;
  if (PictureDecoderFor(file)) {
    if (!LoadPictureFile(file, work)) return false;
  } else {
    TFileIconDrawer drawer;
    {
      std::lock_guard lock(gDrawerLock);
      drawer = gIconDrawer;
    }
    if (!drawer || !drawer(file, work)) return false;
  }
  TRect rect{0, 0, dest.Width(), dest.Height()};
  FitRectToAspect(rect, work.Width(), work.Height());
  StretchBitmap(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), work, true);
  return true;
}

}  // namespace p2
