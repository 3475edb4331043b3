#pragma once
// The characters as thumbnail rows, one PSD file each. PSD files (and
// folders holding them) dropped on the list are registered.

#include <functional>
#include <string>
#include <vector>

#include "character/CharaList.h"
#include "character/ui/ListViewThumbnailEditScale.h"
#include "foundation/ui/FormConfirmDialog.h"

namespace p2 {

class TDropFile;

class TCharaPSDListView : public TListViewThumbnailEditScale {
  Q_OBJECT

 public:
  static constexpr int kDefaultThumbnailSize = 128;

  explicit TCharaPSDListView(QWidget* parent = nullptr);
  ~TCharaPSDListView() override;

  void ShowList(TCharaList* charas);
  TCharaList* Charas() const { return FCharas; }
  // Registers the ".psd" files among the paths (folders searched, links to
  // folders not followed); true when a character was added. The list is saved.
  // A PSD whose base name another registered PSD has is refused: both would
  // share one set of settings files.
  bool DropANMFiles(const std::vector<std::string>& fileNames);
  // Of the last DropANMFiles: the first row added (-1: none) and the
  // message about the refused files and those that are not PSD files (empty:
  // none).
  int FirstAddedRow() const { return FFirstAddedRow; }
  const std::string& RefusedMessage() const { return FRefusedMessage; }
  // The selected character's thumbnails drawn anew.
  void Refresh();

  bool EnableShorcut() const { return FEnableShorcut; }
  void SetEnableShorcut(bool enabled) { FEnableShorcut = enabled; }

  // The Delete key asks through this (the owner's confirmed delete); without
  // it the list asks "削除しますか？" itself and deletes the row.
  std::function<void()> OnDeleteRequest;
  // Answers the question of the Delete key (tests put an answer in place).
  TConfirmFunction Confirm;
  // After a drop was handled: whether a character was added.
  std::function<void(QObject* sender, bool added)> OnFilesDropped;

 protected:
  std::string RowKey(int index) override;
  bool LoadRowPicture(int index) override;
  // Each row loads its own character's picture: none is kept after drawing.
  void PictureDrawn() override;
  bool ShortcutsEnabled() const override { return FEnableShorcut; }
  bool ClearSelectionOnMove() const override { return true; }
  void DoGetDisplayText(int index, int column, std::string& text) override;
  void DoGetHint(int index, std::string& hint) override;

 private:
  void DeleteKey();

  TCharaList* FCharas = nullptr;
  TDropFile* FDrop = nullptr;
  bool FEnableShorcut = false;
  int FFirstAddedRow = -1;
  std::string FRefusedMessage;
};

}  // namespace p2
