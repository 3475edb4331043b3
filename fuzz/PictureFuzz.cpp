#include "fuzz/PictureFuzz.h"

#include <stdexcept>

#include "foundation/ImageLoader.h"
#include "fuzz/FuzzFiles.h"

namespace p2fuzz {
namespace {

// A thumbnail cell as the explorer paints it before drawing: not square, so
// both fitting directions are taken.
constexpr int kThumbnailWidth = 64;
constexpr int kThumbnailHeight = 48;

}  // namespace

void FuzzPicture(const TPictureFormat& format, std::string_view bytes) {
  Quietly([&] { (void)format.Decode(bytes); });
  Quietly([&] {
    p2::Bitmap cell(kThumbnailWidth, kThumbnailHeight);
    p2::TPictureSource source(bytes);
    p2::TShrinkRowSink sink(cell);
    format.ReadRows(source, sink);
    sink.Finish();
  });
  Quietly([&] {
    p2::Bitmap cell(kThumbnailWidth, kThumbnailHeight);
    cell.Fill(0xFF808080u);
    p2::TImageLoader().LoadToBitmap(WriteFuzzFile("picture" + format.Extension, bytes), cell);
  });
}

}  // namespace p2fuzz
