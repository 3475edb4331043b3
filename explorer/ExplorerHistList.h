#pragma once
// The explorer's history: the ten most recently shown folders, most recent
// first, each with the list kind it is shown as.

#include <cstdint>
#include <string>

#include "foundation/RTTIPersistent.h"

namespace p2 {

// List kinds of a folder.
enum TExplorerStyle : int32_t { esNormal = 0, esPicture = 1, esSound = 2, esAlias = 3 };

class TExplorerHistItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TExplorerHistItem, TRTTIPersistentIni)
  std::string FolderName;  // exactly as it was added
  std::string Name;        // caption; initially the folder's last component
  int32_t Style = esNormal;
};

class TExplorerHistList : public TRTTIPersistentIniList<TExplorerHistItem> {
 public:
  static constexpr int kMaxCount = 10;

  // Puts the folder at the top (moving it there when present) with its kind
  // detected afresh, drops entries whose folders are gone and the oldest
  // beyond ten, and saves the file when Filename is set. The save comes
  // last: when it throws, the list holds the folder all the same.
  TExplorerHistItem* AddHist(const std::string& folderName);
  // AddHist without the save.
  TExplorerHistItem* PutOnTop(const std::string& folderName);
  // Removes the entry at `index` when there is one; does not save.
  void DeleteHist(int index);
  // The first entry naming that folder, blanks trimmed. Names compare
  // exactly otherwise: folders differing in letter case are different folders.
  int IndexOfFolderName(const std::string& folderName) const;
  int IndexOfStyle(int32_t style) const;
  // Throws std::out_of_range for an index outside the list.
  TExplorerHistItem* GetHists(int index) const;

  // The kind guessed from the folder's entries: pictures, sounds or alias
  // files when only that kind was found, otherwise (also for an unreadable
  // folder) normal.
  static int32_t DetectFolderStyle(const std::string& folderName);
};

}  // namespace p2
