#pragma once
// The expressions of one character as thumbnail rows, each drawn as the
// picture shows that expression from its initial visibility.

#include <string>

#include "character/FaceList.h"
#include "character/ui/ListViewThumbnailEditScale.h"

namespace p2 {

class TListViewFace : public TListViewThumbnailEditScale {
  Q_OBJECT

 public:
  explicit TListViewFace(QWidget* parent = nullptr);

  // Closes the crop editor, loads the character's picture (when the file
  // exists) and lists the expressions.
  void ShowList(const std::string& psdFileName, TCharaFaceList* faces);
  TCharaFaceList* Faces() const { return FFaces; }
  void Refresh() { ClearAndRefresh(); }

 protected:
  std::string RowKey(int index) override;
  bool LoadRowPicture(int index) override { return PictureLoaded(); }

 private:
  TCharaFaceList* FFaces = nullptr;
};

}  // namespace p2
