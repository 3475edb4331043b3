/*
 * Lists the expressions of a character as zoomable thumbnails cached under "Face/Cache". Each
 * row's picture key is built by applying that expression to the loaded picture.
 */
#include "character/ui/ListViewFace.h"

namespace p2 {

TListViewFace::TListViewFace(QWidget* parent) : TListViewThumbnailEditScale(parent) {
  SetZoomable(true);
  SetZoomIndex(kDefaultZoomIndex);
  SetCacheFolder("Face/Cache");
  AddEditShortcuts(true);
}

void TListViewFace::ShowList(const std::string& psdFileName, TCharaFaceList* faces) {
  EndEditThumbnail();
  LoadPicture(psdFileName);
  FFaces = faces;
  // A null list clears the row source, so FillRows adds no rows.
  SetRows(faces ? std::make_unique<TThumbnailRowsOf<TCharaFaceList>>(faces) : nullptr);
  FillRows([](ThumbnailScaleItem& item) { return item.Name; });
}

std::string TListViewFace::RowKey(int index) {
  if (!PictureLoaded() || FFaces == nullptr || index < 0 || index >= FFaces->Count()) return {};
  // Visibility is reset before the expression is applied, so layers from the row drawn before do
  // not carry over.
  FPSDImage->VisibleInit();
  (*FFaces)[index]->Faces.ElementToPSD(*FPSDImage);
  // The key is the file name followed by the visibility string, so two expressions with the same
  // visibility share a cached thumbnail.
  return PictureFileName() + FPSDImage->GetLayerVisibleString();
}

}  // namespace p2
