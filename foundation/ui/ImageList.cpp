/*
 * Keeps pictures at one shared size. SetSize clamps negatives to 0 and drops every picture, Add
 * scales a picture whose size differs, and Delete ignores an invalid index.
 */
#include "foundation/ui/ImageList.h"

#include <algorithm>

namespace p2 {

void TImageList::SetSize(int width, int height) {
  FSize = QSize(std::max(width, 0), std::max(height, 0));
  FSized = true;
  FImages.clear();
}

int TImageList::Add(const QPixmap& picture) {
  // With an empty size (0 width or height), pictures are stored unscaled.
  if (picture.size() == FSize || FSize.isEmpty())
    FImages.push_back(picture);
  else
    FImages.push_back(picture.scaled(FSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return Count() - 1;
}

void TImageList::Delete(int index) {
  if (ValidIndex(index)) FImages.erase(FImages.begin() + index);
}

}  // namespace p2
