#include "character/ui/ListViewFace.h"

namespace p2 {

TListViewFace::TListViewFace(QWidget* parent) : TListViewThumbnailEditScale(parent) {
  SetZoomable(true);
  SetZoomIndex(kDefaultZoomIndex);
  SetCacheFolder("Face/Cache");
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  FShortcuts.Add(Qt::Key_D, ssCtrl, [this] { ItemAdd(); });
  FShortcuts.Add(Qt::Key_C, ssCtrl, [this] { ItemCopy(); });
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  FShortcuts.Add(Qt::Key_F2, ssNone, [this] { ItemEditName(); });
}

void TListViewFace::ShowList(const std::string& psdFileName, TCharaFaceList* faces) {
  EndEditThumbnail();
  LoadPicture(psdFileName);
  FFaces = faces;
  SetRows(faces ? std::make_unique<TThumbnailRowsOf<TCharaFaceList>>(faces) : nullptr);
  FillRows([](ThumbnailScaleItem& item) { return item.Name; });
}

std::string TListViewFace::RowKey(int index) {
  if (!PictureLoaded() || FFaces == nullptr || index < 0 || index >= FFaces->Count()) return {};
  FPSDImage->VisibleInit();
  (*FFaces)[index]->Faces.ElementToPSD(*FPSDImage);
  return PictureFileName() + FPSDImage->GetLayerVisibleString();
}

}  // namespace p2
