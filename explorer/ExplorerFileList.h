#pragma once
// The explorer's per-folder entry lists (normal files, pictures, sounds, alias
// files), the list of folders that have one, and where they are stored. Every
// list is an item-list file in the data folder's "Explorer" folder.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/RTTIPersistent.h"
#include "foundation/StringUtils.h"

namespace p2 {

// --- entries ---

class TExplorerFileItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TExplorerFileItem, TRTTIPersistentIni)
  std::string FileName;  // full path
  std::string Name;      // caption shown and edited in the list
};

class TExplorerFileNormalItem : public TExplorerFileItem {
 public:
  P2_PUBLISHED(TExplorerFileNormalItem, TExplorerFileItem)
};

// Placement of the picture object that dragging the entry creates.
class TExplorerFilePicturelItem : public TExplorerFileItem {
 public:
  P2_PUBLISHED(TExplorerFilePicturelItem, TExplorerFileItem)
  double X = 0, Y = 0, Z = 0;
  double Scale = 100;
  double Transparent = 0;
  double RotateX = 0, RotateY = 0, RotateZ = 0;
  std::string BlendMode = "通常";
  double AspectRatio = 0;
  int32_t Group = 1;
  double CenterX = 0, CenterY = 0, CenterZ = 0;
};

// Playback of the audio object that dragging the entry creates; fade times in
// seconds. Sound and alias-file entries carry the same settings.
class TExplorerFilePlaybackItem : public TExplorerFileItem {
 public:
  P2_PUBLISHED(TExplorerFilePlaybackItem, TExplorerFileItem)
  double Volume = 100;
  double Pan = 0;
  double PlaySpeed = 100;
  int32_t PlayLoop = 0;
  int32_t Track = 0;
  int32_t FadeMode = 0;  // 0 none, 1 in, 2 out, 3 both
  double FadeIn = 2;
  double FadeOut = 2;
};

class TExplorerFileSoundItem : public TExplorerFilePlaybackItem {
 public:
  P2_PUBLISHED(TExplorerFileSoundItem, TExplorerFilePlaybackItem)
};

class TExplorerFileAliasItem : public TExplorerFilePlaybackItem {
 public:
  P2_PUBLISHED(TExplorerFileAliasItem, TExplorerFilePlaybackItem)
};

// The extension of a file or folder name, lower-cased, with its dot: what
// follows the last dot of the last path component ("" when there is none).
std::string LowerFileExt(const std::string& path);
// The last path component without its extension.
std::string FileNameWithoutExt(const std::string& path);
// The last path component, a trailing "/" ignored ("" for the root).
std::string LastPathComponent(const std::string& path);
// The path with a "/" at its end, added when missing.
std::string WithTrailingSlash(std::string path);
// Full paths of every file and sub-folder of `folder`, sorted by name;
// empty when the folder cannot be listed.
std::vector<std::string> ListFolderEntries(const std::string& folder);

// --- entry lists ---

template <class T>
class TExplorerFileList : public TRTTIPersistentIniList<T> {
 public:
  std::vector<std::string> FExtensions;  // lower-case, with the dot

  virtual bool IsTargetFile(const std::string& fileName) const {
    return std::find(FExtensions.begin(), FExtensions.end(), LowerFileExt(fileName)) != FExtensions.end();
  }

  // Synchronises the entries with a folder listing (full paths): entries of
  // files no longer listed are removed, listed files without an entry are
  // appended in listing order; the others keep their place and settings.
  // Both sides are indexed by file name, so a big folder costs linear time.
  virtual void AddFiles(const std::vector<std::string>& fileNames) {
    const std::unordered_set<std::string_view> listed(fileNames.begin(), fileNames.end());
    std::erase_if(this->FItems, [&](const auto& item) { return !listed.contains(item->FileName); });
    std::unordered_set<std::string> known;
    for (const auto& item : this->FItems) known.insert(item->FileName);
    for (const auto& name : fileNames) {
      if (!IsTargetFile(name) || !known.insert(name).second) continue;
      T* item = this->AddNew();
      item->FileName = name;
      item->Name = FileNameWithoutExt(name);
    }
  }
  virtual void DelFiles() {}

  // The last entry of that exact name, or -1.
  int IndexOfFileName(const std::string& fileName) const {
    for (int i = this->Count() - 1; i >= 0; --i)
      if (this->Items(i)->FileName == fileName) return i;
    return -1;
  }
  int GetExtensionScore(const std::vector<std::string>& fileNames) const {
    return static_cast<int>(std::count_if(fileNames.begin(), fileNames.end(),
                                          [this](const std::string& name) { return IsTargetFile(name); }));
  }
  // Throws std::out_of_range for an index outside the list.
  T* GetFiles(int index) const { return this->CheckedItems(index); }
};

// Every kind lists every entry of its folder; the kind only decides how
// entries are drawn, edited and dragged.
class TExplorerFileNormalList : public TExplorerFileList<TExplorerFileNormalItem> {
 public:
  bool IsTargetFile(const std::string&) const override { return true; }
};

class TExplorerFilePictureList : public TExplorerFileList<TExplorerFilePicturelItem> {
 public:
  TExplorerFilePictureList() { FExtensions = {".bmp", ".gif", ".png", ".jpg", ".jpeg"}; }
  bool IsTargetFile(const std::string&) const override { return true; }
};

class TExplorerFileSoundList : public TExplorerFileList<TExplorerFileSoundItem> {
 public:
  TExplorerFileSoundList() { FExtensions = {".wav", ".mp3"}; }
  bool IsTargetFile(const std::string&) const override { return true; }
};

class TExplorerFileAliasList : public TExplorerFileList<TExplorerFileAliasItem> {
 public:
  TExplorerFileAliasList() { FExtensions = {".object"}; }
  bool IsTargetFile(const std::string&) const override { return true; }
};

// --- folders with an entry list ---

class TExplorerFolderItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TExplorerFolderItem, TRTTIPersistentIni)
  std::string FolderName;  // always ends in "/"
  std::string Name;        // last component of the folder path
  std::string FileName;    // the entry-list file: 17-digit time stamp + ".Ini"
};

class TExplorerFolderList : public TRTTIPersistentIniList<TExplorerFolderItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TExplorerFolderItem* GetFolders(int index) const;
  // The first entry of exactly that folder name, or -1.
  int IndexOfFolderName(const std::string& folderName) const;
  // Appends an entry for `folderName` (a "/" is added when missing) with a new
  // entry-list file name that no other entry and no file in `listFolder` uses.
  TExplorerFolderItem* AddFolder(const std::string& folderName, const std::string& listFolder);
  // The full path of an entry's list file in `listFolder`; "" when the stored
  // name is not a plain file name (a path read from the file is never followed).
  static std::string ListFilePath(const TExplorerFolderItem& item, const std::string& listFolder);
};

// The data folder's "Explorer" folder, with a trailing "/".
std::string GetExplorerFolder();
inline constexpr const char* kExplorerFoldersFile = "Folders.ini";
inline constexpr const char* kExplorerHistFile = "ExplorerHist.Ini";

}  // namespace p2
