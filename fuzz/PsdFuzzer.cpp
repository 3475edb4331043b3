// PSD characters as the character tool opens them: the reader, the layer
// tree with its elements, parts and flip groups, and the compositing into a
// picture and into an editor frame.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "character/PSDImage.h"
#include "character/PSDImageAviUtl2.h"
#include "fuzz/FuzzFiles.h"

namespace {

// The reader makes only canvases its file's data can fill. Up to this many
// pixels they are drawn: the picture and the editor frame, 4 bytes a pixel
// each, stay well under the runs' limit on one allocation (256 MB).
constexpr int64_t kMaxCanvasPixels = int64_t{1} << 24;

void Draw(p2::TPSDImageAviUtl2& image) {
  (void)image.Bitmap();
  const std::string visible = image.GetLayerVisibleString();
  image.SetElementPartIndex(1);
  image.ApplyFlip(1);
  (void)image.Bitmap();  // only the rows of the layers switched
  image.SetLayerVisibleString(visible);
  std::vector<uint8_t> frame(static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 4);
  image.RenderAviUtlFilter(frame.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  p2::SetPsdRenderThreads(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  p2::TPSDImageAviUtl2 image;
  try {
    image.LoadFromFile(p2fuzz::WriteFuzzFile("character.psd", p2fuzz::Bytes(data, size)));
    (void)image.GetLayerVisibleString();
    if (int64_t{image.Width()} * image.Height() <= kMaxCanvasPixels) Draw(image);
  } catch (const std::exception&) {
    // The tool shows the picture as broken.
  }
  return 0;
}
