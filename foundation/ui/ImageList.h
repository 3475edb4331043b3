#pragma once
// A list of equally sized pictures addressed by index (row icons and
// thumbnails of list views).

#include <QPixmap>
#include <QSize>

#include <vector>

namespace p2 {

class TImageList {
 public:
  int Width() const { return FSize.width(); }
  int Height() const { return FSize.height(); }
  QSize Size() const { return FSize; }
  // Changing the size removes every picture.
  void SetSize(int width, int height);
  bool Sized() const { return FSized; }

  int Count() const { return static_cast<int>(FImages.size()); }
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
  // The picture is scaled to the list's size; returns its index.
  int Add(const QPixmap& picture);
  void Delete(int index);
  void Clear() { FImages.clear(); }
  const QPixmap& Image(int index) const { return FImages[static_cast<size_t>(index)]; }

 private:
  QSize FSize{16, 16};
  bool FSized = false;
  std::vector<QPixmap> FImages;
};

}  // namespace p2
