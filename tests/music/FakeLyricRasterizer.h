#pragma once
// Square boxes instead of glyphs: each character is a full-ink cell as wide
// and as tall as the pixel height, so layout tests know every size.

#include <memory>

#include "foundation/StringUtils.h"
#include "music/LyricTextRasterizer.h"

namespace p2 {

class TFakeLyricRasterizer : public TLyricTextRasterizer {
 public:
  TLyricTextMask RenderText(const std::string& face, int pixelHeight, const std::string& text) override {
    LastFace = face;
    TLyricTextMask mask;
    mask.Width = pixelHeight * static_cast<int>(Utf8ToUtf32(text).size());
    mask.Height = pixelHeight;
    mask.Coverage.assign(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height), 255);
    return mask;
  }
  std::string LastFace;
};

// Puts the fake in place for a test's life.
struct TFakeRasterizerScope {
  TFakeRasterizerScope() : Fake(std::make_shared<TFakeLyricRasterizer>()) { SetLyricTextRasterizer(Fake); }
  ~TFakeRasterizerScope() { SetLyricTextRasterizer(nullptr); }
  std::shared_ptr<TFakeLyricRasterizer> Fake;
};

}  // namespace p2
