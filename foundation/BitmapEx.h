#pragma once
// A Bitmap that loads and saves by file extension (keeping a PNG's alpha
// channel), mirrors, clears and fits pictures.

#include <filesystem>
#include <string_view>

#include "foundation/Bitmap.h"

namespace p2 {

namespace fs = std::filesystem;

enum class TTransparentMode { Auto, Fixed };

class TBitmapEx : public Bitmap {
 public:
  TColor32 BackgroundColor = 0xFFFFFFFF;
  bool Transparent = false;
  TColor32 TransparentColor = 0;
  TTransparentMode TransparentMode = TTransparentMode::Auto;

  // By the extension, in any letter case: bmp, gif, jpg/jpeg, png. A missing
  // file or another extension loads nothing; decoding errors throw.
  void LoadFromFile(const fs::path& file);
  // Same extensions; another extension writes nothing. PNG is written as
  // RGB with alpha. Written through a temporary file and a rename.
  void SaveToFile(const fs::path& file) const;

  // Takes the size and pixels of `source`, mirrored by mode: 0 none, 1 left to
  // right, 2 top to bottom, 3 both.
  void DrawInvert(const Bitmap& source, int mode);
  // Every byte of every pixel becomes 0.
  void Clear();
  // Shrinks `source` to fit width x height keeping its aspect (never
  // enlarges; nothing is limited by a 0 argument) and takes that size.
  void StretchDraw(int width, int height, const Bitmap& source);
  // Takes the size width x height, clears and draws `source` fitted to its aspect.
  void CenterDraw(int width, int height, const Bitmap& source);
  void AssignJpeg(std::string_view jpegBytes);
  void AssignTransparent(const TBitmapEx& source);
};

}  // namespace p2
