/*
 * A Bitmap with file input and output chosen by extension, plus fitting and mirroring. PNG files
 * are decoded here so the transparency fields follow the file's alpha; other files go through
 * LoadPictureFile. DrawInvert, StretchDraw and CenterDraw copy the source before resizing, so the
 * source may be this bitmap itself.
 */
#include "foundation/BitmapEx.h"

#include <algorithm>

#include "foundation/BmpCodec.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/ImageLoader.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"
#include "foundation/StringUtils.h"

namespace p2 {

namespace {

std::string ExtensionOf(const fs::path& file) {
  std::string ext = LowerAscii(PathToUtf8(file.extension()));
  // The extension keeps its dot and its case: ".PNG" becomes "png", and no extension gives an
  // empty string.
  return ext.empty() ? ext : ext.substr(1);
}

}  // namespace

void TBitmapEx::LoadFromFile(const fs::path& file) {
  // PNG is read here to learn whether it has transparency.
  if (ExtensionOf(file) != "png") {
    LoadPictureFile(file, *this);
    return;
  }
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return;
  TPngInfo info;
  // DecodePng runs before any field changes, so a decoding error leaves this bitmap and its
  // transparency fields as they were.
  Bitmap picture = DecodePng(ReadFileBytes(file), &info);
  Transparent = info.HasAlpha;
  TransparentColor = 0;
  TransparentMode = TTransparentMode::Auto;
  Bitmap::operator=(std::move(picture));
}

void TBitmapEx::SaveToFile(const fs::path& file) const {
  const std::string ext = ExtensionOf(file);
  if (ext == "bmp")
    WriteFileAtomic(file, EncodeBmp(*this));
  else if (ext == "gif")
    WriteFileAtomic(file, EncodeGif(*this));
  else if (ext == "jpg" || ext == "jpeg")
    WriteFileAtomic(file, EncodeJpeg(*this));
  else if (ext == "png")
    WriteFileAtomic(file, EncodePng(*this));
}

void TBitmapEx::DrawInvert(const Bitmap& source, int mode) {
  const Bitmap copy = source;  // source may be this bitmap
  Resize(copy.Width(), copy.Height());
  // Mode 1 mirrors across, mode 2 up and down, mode 3 both; in a 3-pixel row with flipX, x 0 reads
  // source pixel 2.
  const bool flipX = mode == 1 || mode == 3, flipY = mode == 2 || mode == 3;
  for (int y = 0; y < copy.Height(); ++y) {
    const uint8_t* src = copy.Scanline(flipY ? copy.Height() - 1 - y : y);
    uint8_t* dest = Scanline(y);
    for (int x = 0; x < copy.Width(); ++x) {
      const int sx = flipX ? copy.Width() - 1 - x : x;
      std::copy(src + sx * 4, src + sx * 4 + 4, dest + x * 4);
    }
  }
}

void TBitmapEx::Clear() { std::fill(Bits(), Bits() + ByteCount(), uint8_t{0}); }

void TBitmapEx::StretchDraw(int width, int height, const Bitmap& source) {
  const Bitmap copy = source;
  int w = copy.Width(), h = copy.Height();
  // Worked example: 400x600 into 200x200. Width first gives h = 600*200/400 = 300 and w = 200;
  // then height gives w = 200*200/300 = 133 and h = 200. A zero argument skips both limits.
  if (width != 0 && height != 0) {
    if (width < w) {
      h = static_cast<int>(int64_t{h} * width / w);
      w = width;
    }
    if (height < h) {
      w = static_cast<int>(int64_t{w} * height / h);
      h = height;
    }
  }
  // A negative argument can drive w or h below zero, so both are clamped before Resize, which
  // throws on negatives.
  Resize(std::max(w, 0), std::max(h, 0));
  Clear();
  StretchBitmap(*this, 0, 0, Width(), Height(), copy, false);
}

void TBitmapEx::CenterDraw(int width, int height, const Bitmap& source) {
  const Bitmap copy = source;
  Resize(width, height);
  Clear();
  TRect rect{0, 0, width, height};
  FitRectToAspect(rect, copy.Width(), copy.Height());
  // The fitted rectangle replaces its pixels, and the margins around it keep the zeros that Clear
  // wrote.
  StretchBitmap(*this, rect.Left, rect.Top, rect.Width(), rect.Height(), copy, false);
}

// Mode 0 copies the decoded picture unchanged.
void TBitmapEx::AssignJpeg(std::string_view jpegBytes) { DrawInvert(DecodeJpeg(jpegBytes), 0); }

void TBitmapEx::AssignTransparent(const TBitmapEx& source) {
  Transparent = source.Transparent;
  TransparentColor = source.TransparentColor;
  TransparentMode = source.TransparentMode;
}

}  // namespace p2
