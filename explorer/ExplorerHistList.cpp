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
constexpr int kCountCap = 1023;

template <size_t N>
bool IsOneOf(const std::string& ext, const std::array<const char*, N>& table) {
  return std::find(table.begin(), table.end(), ext) != table.end();
}

bool FolderExists(const std::string& folder) {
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
  Delete(IndexOfFolderName(folderName));
  TExplorerHistItem* item = InsertNew(0);
  item->FolderName = folderName;
  item->Name = LastPathComponent(folderName);
  item->Style = DetectFolderStyle(folderName);
  for (int i = Count() - 1; i >= 1; --i)
    if (!FolderExists(Items(i)->FolderName)) Delete(i);
  while (Count() > kMaxCount) Delete(Count() - 1);
  if (!Filename.empty()) SaveToFile();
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

TExplorerHistItem* TExplorerHistList::GetHists(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return Items(index);
}

int32_t TExplorerHistList::DetectFolderStyle(const std::string& folderName) {
  int pictures = 0, sounds = 0, aliases = 0;
  std::error_code error;
  fs::directory_iterator it(PathFromUtf8(folderName), error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string ext = LowerFileExt(PathToUtf8(it->path().filename()));
    if (IsOneOf(ext, kPictureExts))
      pictures = std::min(pictures + 1, kCountCap);
    else if (IsOneOf(ext, kSoundExts))
      sounds = std::min(sounds + 1, kCountCap);
    else if (ext == ".object")
      aliases = std::min(aliases + 1, kCountCap);
  }
  if (error) return esNormal;
  const int kinds = (pictures > 0) + (sounds > 0) + (aliases > 0);
  if (kinds != 1) return esNormal;
  if (aliases > 0) return esAlias;
  return pictures > 0 ? esPicture : esSound;
}

}  // namespace p2
