#pragma once
// The set-ups (standing pictures) of one character as thumbnail rows, each
// drawn with its costume.

#include <string>

#include "character/CharaPSDList.h"
#include "character/ui/ListViewThumbnailEditScale.h"

namespace p2 {

class TCharaListView : public TListViewThumbnailEditScale {
  Q_OBJECT

 public:
  explicit TCharaListView(QWidget* parent = nullptr);

  // Loads the character's picture (when the file exists) and lists the set-ups.
  void ShowList(const std::string& psdFileName, TCharaPSDList* charaPSDs);
  TCharaPSDList* CharaPSDs() const { return FCharaPSDs; }
  // Every thumbnail drawn anew, the cache emptied.
  void Refresh() { ClearAndRefresh(); }

 protected:
  std::string RowKey(int index) override;
  bool LoadRowPicture(int index) override { return PictureLoaded(); }
  // Inside the editor only.
  bool ShortcutsEnabled() const override;
  bool ClearSelectionOnMove() const override { return true; }

 private:
  TCharaPSDList* FCharaPSDs = nullptr;
};

}  // namespace p2
