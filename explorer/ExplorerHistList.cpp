/*
 * Keeps the explorer's folder history, newest at index 0. PutOnTop removes any earlier entry for
 * the folder and inserts a fresh one with its caption and a style detected from the folder's
 * entries. It then drops entries whose folders are gone and trims the tail to kMaxCount. AddHist
 * does the same and then saves when Filename is set.
 */
#include "explorer/ExplorerHistList.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "explorer/ExplorerFileList.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

constexpr std::array kPictureExts = {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tga"};
constexpr std::array kSoundExts = {".wav", ".mp3", ".ogg", ".flac", ".aac", ".m4a"};

// Compares the std::string against each C string in the table, so the extension only matches when
// it is lowercase and keeps its dot, as the tables hold them.
template <size_t N>
bool IsOneOf(const std::string& ext, const std::array<const char*, N>& table) {
  return std::find(table.begin(), table.end(), ext) != table.end();
}

bool FolderExists(const std::string& folder) {
  // The error_code overload makes a missing or unreadable folder count as absent instead of
  // throwing.
  std::error_code error;
  return fs::is_directory(PathFromUtf8(folder), error);
}

}  // namespace

void TExplorerHistItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("FolderName", &TExplorerHistItem::FolderName);
  b.String("Name", &TExplorerHistItem::Name);
  b.Integer("Style", &TExplorerHistItem::Style);
}

TExplorerHistItem* TExplorerHistList::AddHist(const std::string& folderName) {
  TExplorerHistItem* item = PutOnTop(folderName);
  if (!Filename.empty()) SaveToFile();
  return item;
}

TExplorerHistItem* TExplorerHistList::PutOnTop(const std::string& folderName) {
  // An absent folder gives -1, which removes nothing; a present one is taken out so that the
  // folder appears once.
  Delete(IndexOfFolderName(folderName));
  TExplorerHistItem* item = InsertNew(0);
  item->FolderName = folderName;
  item->Name = LastPathComponent(folderName);
  item->Style = DetectFolderStyle(folderName);
  // Walks down from the end so that a deletion does not shift rows still to be checked. It stops
  // at 1 so the entry just added stays even when its folder is missing.
  for (int i = Count() - 1; i >= 1; --i)
    if (!FolderExists(Items(i)->FolderName)) Delete(i);
  while (Count() > kMaxCount) Delete(Count() - 1);
  return item;
}

void TExplorerHistList::DeleteHist(int index) { Delete(index); }

int TExplorerHistList::IndexOfFolderName(const std::string& folderName) const {
  const std::string wanted = Trim(folderName);
  for (int i = 0; i < Count(); ++i)
    if (Trim(Items(i)->FolderName) == wanted) return i;
  return -1;
}

int TExplorerHistList::IndexOfStyle(int32_t style) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Style == style) return i;
  return -1;
}

TExplorerHistItem* TExplorerHistList::GetHists(int index) const { return CheckedItems(index); }

int32_t TExplorerHistList::DetectFolderStyle(const std::string& folderName) {
  bool pictures = false, sounds = false, aliases = false;
  for (const std::string& entry : ListFolderEntries(folderName)) {
    const std::string ext = LowerFileExt(entry);
    pictures = pictures || IsOneOf(ext, kPictureExts);
    sounds = sounds || IsOneOf(ext, kSoundExts);
    aliases = aliases || ext == ".object";
  }
  // Adds the flags as 0 or 1. A folder with both pictures and sounds sums to 2 and an empty folder
  // to 0, and both are normal.
  if (pictures + sounds + aliases != 1) return esNormal;
  if (aliases) return esAlias;
  return pictures ? esPicture : esSound;
}

}  // namespace p2
