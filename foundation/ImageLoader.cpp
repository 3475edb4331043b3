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

bool LoadPictureFile(const fs::path& file, Bitmap& bitmap) {
  const std::string ext = LowerAscii(PathToUtf8(file.extension()));
  Bitmap (*decode)(std::string_view) = nullptr;
  if (ext == ".png")
    decode = [](std::string_view bytes) { return DecodePng(bytes); };
  else if (ext == ".jpg" || ext == ".jpeg")
    decode = DecodeJpeg;
  else if (ext == ".gif")
    decode = DecodeGif;
  else if (ext == ".bmp")
    decode = DecodeBmp;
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
  const std::string ext = LowerAscii(PathToUtf8(file.extension()));
  const bool isPicture = ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp";
  Bitmap work;
  if (isPicture) {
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
