#pragma once
// The 1920x1080 frame that caption renderers draw into. For the editor the
// background is the key colour, which becomes transparency; in the tools it
// is black.

#include <string>

#include "foundation/Bitmap.h"

namespace p2 {

inline constexpr int kAviUtl2RenderWidth = 1920;
inline constexpr int kAviUtl2RenderHeight = 1080;
// RGB(1,1,1) as the platform keeps colours.
inline constexpr int LyricTelopKeyColor = 0x010101;

class TAviUtl2Render {
 public:
  TAviUtl2Render();
  virtual ~TAviUtl2Render() = default;
  TAviUtl2Render(const TAviUtl2Render&) = delete;
  TAviUtl2Render& operator=(const TAviUtl2Render&) = delete;

  bool AviUtl2 = false;  // set inside the editor: background in the key colour

  // Opaque pixels (alpha 255), blue, green, red, alpha, top row first.
  const p2::Bitmap& Bitmap() const { return FBitmap; }
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }

  virtual void LoadFromFile(const std::string& fileName) {}
  virtual void Render(double sec) {}
  void Clear();

 protected:
  // Copies the part (left, top, width, height) of `source` to (x, y),
  // clipped to both pictures.
  void BlitWordPart(int x, int y, const p2::Bitmap* source, int left, int top, int width, int height);

  p2::Bitmap FBitmap;
};

}  // namespace p2
