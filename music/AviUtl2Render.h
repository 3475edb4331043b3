#pragma once
// The 1920x1080 frame that caption renderers draw into. For the editor the
// background is the key colour, which becomes transparency; in the tools it
// is black.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Bitmap.h"
#include "music/HostPixels.h"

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
  // Draws the frame at `sec` into Bitmap(). Only the places the previous
  // frame drew words on are cleared.
  virtual void Render(double sec);
  // The same frame written once straight into `out` (Width() x Height()
  // pixels, bottom row first), as the editor takes it: the key colour with
  // alpha 0, every other colour with alpha 255. Bitmap() is left as it was.
  void RenderBottomUp(double sec, uint8_t* out);
  void Clear();

 protected:
  // Lists the word parts of the frame at `sec` through BlitWordPart, in
  // drawing order.
  virtual void ComposeParts(double sec) {}
  // Adds the part (left, top, width, height) of `source` at (x, y), clipped
  // to both pictures, to the frame being composed.
  void BlitWordPart(int x, int y, const p2::Bitmap* source, int left, int top, int width, int height);
  // Empties the list of word parts.
  void ClearParts() { FParts.clear(); }
  // Copies the listed parts into Bitmap() over what it holds, remembering
  // where, so the next Render clears only there.
  void PaintParts();

  p2::Bitmap FBitmap;

 private:
  // A clipped rectangle of a word bitmap and where it lands in the frame.
  struct TWordPart {
    int X, Y;
    const p2::Bitmap* Source;
    int Left, Top, Width, Height;
  };
  uint32_t BackgroundPixel() const;
  void WriteBandBottomUp(int top, int bottom, uint8_t* out);
  // Fills FRuns with what each row of the band shows, left to right.
  void MakeBandRuns(int top, int bottom);

  std::vector<TWordPart> FParts;
  std::vector<TWordPart> FPainted;  // drawn on Bitmap() over its background since the last Clear
  uint32_t FPaintedBackground = 0;
  std::vector<const TWordPart*> FBandParts;  // working lists, kept to avoid reallocating per frame
  std::vector<int> FCuts;
  std::vector<int> FColumns;  // where parts of a band start and end
  std::vector<int> FOwners;   // per stretch between columns: the index of the part shown there, or -1
  std::vector<THostRun> FRuns;
  uint32_t FBackgroundHost = 0;  // the background as the editor takes it
};

}  // namespace p2
