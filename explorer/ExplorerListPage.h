#pragma once
// What the explorer's list page shows: the folder and kind chosen from the
// history, and the folder list that names each folder's entry-list file.

#include <string>

#include "explorer/ExplorerFileList.h"
#include "explorer/ExplorerHistList.h"

namespace p2 {

class TExplorerListPage {
 public:
  // `listFolder` holds "Folders.ini" and the entry-list files; the folder
  // list is loaded from there. One that cannot be read leaves the list empty
  // and its error in Folders().ReadError(), and is not saved over.
  explicit TExplorerListPage(std::string listFolder);

  // The folder entry of the history entry's folder, made when the folder is
  // shown for the first time; `added` tells so, and the caller then saves
  // the folder list (once its view shows the folder). Null when that folder
  // is shown with that kind already.
  TExplorerFolderItem* Select(const TExplorerHistItem& hist, bool& added);
  // Forgets the folder of a deleted history entry: its entry-list file and
  // its folder entry, then saves the folder list (when that throws, the
  // entry is forgotten all the same). False when the folder has no entry.
  bool DeleteHistItem(const std::string& histFolderName);
  // The folder shown is no longer shown: the next Select of it lists it anew.
  void Forget();

  const std::string& Folder() const { return FFolder; }
  int Style() const { return FStyle; }
  const std::string& ListFolder() const { return FListFolder; }
  TExplorerFolderList& Folders() { return FFolders; }

 private:
  std::string FListFolder;
  std::string FFolder;
  int FStyle = -1;
  TExplorerFolderList FFolders;
};

// Whether `name` is an entry-list file name the explorer makes: 17 digits
// and ".Ini".
bool IsExplorerListFileName(const std::string& name);

}  // namespace p2
