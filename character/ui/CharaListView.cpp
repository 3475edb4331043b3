/*
 * Thumbnail list of one character's set-ups. ShowList loads the picture and wraps the list as
 * rows. Before each thumbnail is drawn, RowKey switches the shared picture to that row's costume.
 */
#include "character/ui/CharaListView.h"

#include "editor/AviUtl2EditAccess.h"

namespace p2 {

TCharaListView::TCharaListView(QWidget* parent) : TListViewThumbnailEditScale(parent) {
  SetZoomable(true);
  SetZoomIndex(kDefaultZoomIndex);
  SetCacheFolder("CharaPSD/Cache");
  AddEditShortcuts(false);
}

void TCharaListView::ShowList(const std::string& psdFileName, TCharaPSDList* charaPSDs) {
  LoadPicture(psdFileName);
  FCharaPSDs = charaPSDs;
  SetRows(charaPSDs ? std::make_unique<TThumbnailRowsOf<TCharaPSDList>>(charaPSDs) : nullptr);
  FillRows([](ThumbnailScaleItem& item) { return item.Name.empty() ? std::string("新しい立ち絵") : item.Name; });
}

std::string TCharaListView::RowKey(int index) {
  // The key is empty without a loaded picture, without a list, or for an index outside the list.
  if (!PictureLoaded() || FCharaPSDs == nullptr || index < 0 || index >= FCharaPSDs->Count()) return {};
  const std::string& costume = (*FCharaPSDs)[index]->Dress().LayerStr;
  // The row's drawing relies on this side effect: the shared picture now shows this costume. The
  // key joins file name and costume, so rows of one file differ only by costume.
  FPSDImage->SetLayerVisibleString(costume);
  return PictureFileName() + costume;
}

bool TCharaListView::ShortcutsEnabled() const { return InsideEditorFlag; }

}  // namespace p2
