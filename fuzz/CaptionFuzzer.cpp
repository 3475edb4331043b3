// Caption documents (.lyrictelop) as the caption input plug-in opens them:
// read, laid out on the editor's frame, and frames drawn at the start, the
// middle and the end.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFiles.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicLyricTelopRender.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One frame for every input (making one clears 1920 x 1080 pixels); drawing
  // for the editor uses only the document given.
  static p2::TMusicLyricTelopRender render;
  static std::vector<uint8_t> frame(static_cast<size_t>(render.Width()) * static_cast<size_t>(render.Height()) * 4);
  p2::TMusicLyricTelop document;
  document.Filename = p2fuzz::WriteFuzzFile("captions.lyrictelop", p2fuzz::Bytes(data, size)).string();
  try {
    if (!document.LoadFromFile()) return 0;
    document.MakeLyricBitmap(render.Width(), render.Height());
    render.SetLyricTelop(&document);
    render.AviUtl2 = true;
    const double end = document.MaxSec();
    for (const double sec : {0.0, end / 2, end}) render.RenderBottomUp(sec, frame.data());
  } catch (const std::exception&) {
    // The plug-in reports it and opens nothing.
  }
  return 0;
}
