/*
 * Implements persistence and path helpers for the explorer lists. Each DefineProperties chain
 * registers the base class's fields first, then its own, under the names the ini files use. The
 * path helpers work on '/'-separated UTF-8 strings. The folder list gives each folder an
 * entry-list file named by a time stamp that is unique in the list and on disk.
 */
#include "explorer/ExplorerFileList.h"

#include <chrono>
#include <thread>

#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/TimeStamp.h"

namespace p2 {

std::string WithTrailingSlash(std::string path) {
  // An empty path becomes "/".
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

void TExplorerFileItem::DefineProperties(TClassBuilder& b) {
  // Base fields go first, so every subclass also stores FileName and Name.
  inherited::DefineProperties(b);
  b.String("FileName", &TExplorerFileItem::FileName);
  b.String("Name", &TExplorerFileItem::Name);
}

// These empty overrides only chain to their base, so these kinds store the same fields as their
// base.
void TExplorerFileNormalItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

void TExplorerFilePicturelItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  using C = TExplorerFilePicturelItem;
  b.Float("X", &C::X);
  b.Float("Y", &C::Y);
  b.Float("Z", &C::Z);
  b.Float("Scale", &C::Scale);
  b.Float("Transparent", &C::Transparent);
  b.Float("RotateX", &C::RotateX);
  b.Float("RotateY", &C::RotateY);
  b.Float("RotateZ", &C::RotateZ);
  b.String("BlendMode", &C::BlendMode);
  b.Float("AspectRatio", &C::AspectRatio);
  b.Integer("Group", &C::Group);
  b.Float("CenterX", &C::CenterX);
  b.Float("CenterY", &C::CenterY);
  b.Float("CenterZ", &C::CenterZ);
}

void TExplorerFilePlaybackItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  using C = TExplorerFilePlaybackItem;
  b.Float("Volume", &C::Volume);
  b.Float("Pan", &C::Pan);
  b.Float("PlaySpeed", &C::PlaySpeed);
  b.Integer("PlayLoop", &C::PlayLoop);
  b.Integer("Track", &C::Track);
  b.Integer("FadeMode", &C::FadeMode);
  b.Float("FadeIn", &C::FadeIn);
  b.Float("FadeOut", &C::FadeOut);
}

void TExplorerFileSoundItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

void TExplorerFileAliasItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

// --- names and listings ---

std::string LastPathComponent(const std::string& path) {
  std::string trimmed = path;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string LowerFileExt(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "x.d/file" gives "", "a/B.PNG" gives ".png",
  // and ".ini" gives ".ini".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return LowerAscii(path.substr(dot));
}

std::string FileNameWithoutExt(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension is removed: "b.tar.gz" gives "b.tar".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<std::string> ListFolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(PathFromUtf8(folder), error), end;
  for (; !error && it != end; it.increment(error)) names.push_back(PathToUtf8(it->path().filename()));
  // An error, whether on opening the folder or partway through the listing, drops everything read
  // so far.
  if (error) return {};
  // Names are sorted as UTF-8 bytes before the shared prefix is added, so the order is by byte
  // value, not by locale.
  std::sort(names.begin(), names.end());
  const std::string prefix = WithTrailingSlash(folder);
  for (auto& name : names) name = prefix + name;
  return names;
}

// --- folder list ---

void TExplorerFolderItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("FolderName", &TExplorerFolderItem::FolderName);
  b.String("Name", &TExplorerFolderItem::Name);
  b.String("FileName", &TExplorerFolderItem::FileName);
}

TExplorerFolderItem* TExplorerFolderList::GetFolders(int index) const { return CheckedItems(index); }

int TExplorerFolderList::IndexOfFolderName(const std::string& folderName) const {
  // The comparison is exact: stored names end in "/", so a folder given without one is not found.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FolderName == folderName) return i;
  return -1;
}

TExplorerFolderItem* TExplorerFolderList::AddFolder(const std::string& folderName, const std::string& listFolder) {
  const auto inUse = [&](const std::string& fileName) {
    for (const auto& item : *this)
      if (item->FileName == fileName) return true;
    std::error_code error;
    // An existence check that fails counts as not in use.
    return fs::exists(PathFromUtf8(WithTrailingSlash(listFolder) + fileName), error);
  };
  // Two folders shown within one millisecond must not share a list file.
  std::string fileName = NowTimeStamp() + ".Ini";
  // Retries one millisecond apart, at most 1000 times, until the stamp is free.
  for (int tries = 0; inUse(fileName) && tries < 1000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fileName = NowTimeStamp() + ".Ini";
  }
  TExplorerFolderItem* item = AddNew();
  // Only the stored folder name gets the slash; Name comes from the path as given, with trailing
  // slashes ignored.
  item->FolderName = WithTrailingSlash(folderName);
  item->Name = LastPathComponent(folderName);
  item->FileName = fileName;
  return item;
}

std::string TExplorerFolderList::ListFilePath(const TExplorerFolderItem& item, const std::string& listFolder) {
  // The stored name is joined to listFolder only when IsPlainFileName accepts it; otherwise the
  // caller gets "" and must treat that as no file.
  if (!IsPlainFileName(item.FileName)) return {};
  return WithTrailingSlash(listFolder) + item.FileName;
}

std::string GetExplorerFolder() { return GetAppFolder("Explorer"); }

}  // namespace p2
