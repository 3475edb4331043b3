#pragma once
// Drawing any file as a picture into a thumbnail: pictures are decoded,
// every other file (folders too) is drawn as its file-type icon by the
// drawer the user interface installs.

#include <filesystem>
#include <functional>

#include "foundation/Bitmap.h"
#include "foundation/FormBounds.h"

namespace p2 {

namespace fs = std::filesystem;

// Fits `rect`, whose top-left corner is (0, 0), to a picture of width x
// height: landscape pictures take the full width and are centred vertically,
// others take the full height and are centred horizontally. Nothing changes
// when width or height is 0.
void FitRectToAspect(TRect& rect, int width, int height);

// Decodes a picture file by its extension (".png", ".jpg", ".jpeg", ".gif",
// ".bmp", any letter case) into `bitmap`. False for another extension or a
// missing file; decoding errors throw.
bool LoadPictureFile(const fs::path& file, Bitmap& bitmap);

class TImageLoader {
 public:
  // Draws the icon of `file` (any size) into `icon`; false when it has none.
  using TFileIconDrawer = std::function<bool(const fs::path& file, Bitmap& icon)>;
  static void SetFileIconDrawer(TFileIconDrawer drawer);

  // Draws the file's picture, fitted to the aspect, over what `dest` holds
  // (the caller sizes and paints it first). True when something was drawn.
  // Pictures are shrunk row by row as they are decoded (JPEGs at a reduced
  // scale), so the whole picture is never in memory. Decoding errors throw;
  // the caller keeps its placeholder.
  bool LoadToBitmap(const fs::path& file, Bitmap& dest) const;
};

}  // namespace p2
