/*
 * Derives each character's settings file names from its PSD's base name, and loads, seeds or
 * deletes those files. Only a base name that makes a plain file name is used for file access. The
 * list looks items up by exact path or by base name.
 */
#include "character/CharaList.h"

#include <stdexcept>
#include <system_error>

#include "character/PSDImageAviUtl2.h"
#include "character/PSDImageElementList.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

namespace p2 {

void TCharaItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

std::string TCharaItem::BaseName() const {
  // Paths written on the editor's platform use backslashes.
  const size_t slash = FileName.find_last_of("/\\");
  std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // Because of dot > 0, a name that only starts with a dot keeps it: "a.b.psd" gives "a.b", but
  // ".psd" stays ".psd".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string TCharaItem::FolderFileName(const std::string& folder) const {
  return GetAppFolder(folder) + BaseName() + ".Ini";
}

void TCharaItem::LoadCharaPSD(TCharaPSDList& charaPSDs) const {
  // The list is cleared before loading, since the list's LoadFromFile appends.
  charaPSDs.Clear();
  charaPSDs.Filename = GetCharaFileName();
  charaPSDs.LoadFromFile();
}

void TCharaItem::LoadCharaFace(TCharaFaceList& faces) const {
  faces.Clear();
  faces.Filename = GetFaceFileName();
  faces.LoadFromFile();
}

void TCharaItem::LoadCharaElements(TPSDElementList& elements, TPSDImageAviUtl2& psdImage) const {
  elements.Clear();
  // Nameless characters would all share one hidden ".Ini": keep theirs in memory.
  const bool named = HasPlainBaseName();
  elements.SetFileName(named ? GetElementFileName() : std::string());
  if (named) elements.LoadFromFile();
  // Elements read from the file win, and a missing or empty file falls through to the picture's
  // elements.
  if (elements.Count() > 0) return;
  elements.Assign(psdImage.Elements());
  if (named) elements.SaveToFile();
}

bool TCharaItem::HasPlainBaseName() const {
  // The name comes from a list file: it must stay a plain name inside its folder.
  const std::string base = BaseName();
  // A PSD path ending in a separator gives an empty base name, and so false.
  return !base.empty() && IsPlainFileName(base + ".Ini");
}

void TCharaItem::DeleteFileData() const {
  if (!HasPlainBaseName()) return;
  for (const std::string& file : {GetCharaFileName(), GetFaceFileName(), GetDressFileName(), GetElementFileName()}) {
    std::error_code error;
    // The error_code overloads turn a failing check or removal into a silent skip instead of an
    // exception.
    if (fs::is_regular_file(PathFromUtf8(file), error)) fs::remove(PathFromUtf8(file), error);
  }
}

TCharaItem* TCharaList::GetPSDs(int index) const { return CheckedItems(index); }

int TCharaList::IndexOfFileName(std::string_view fileName) const {
  // Scanning from the end returns the last of any duplicate paths.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->FileName == fileName) return i;
  return -1;
}

int TCharaList::IndexOfBaseName(std::string_view fileName) const {
  // A throwaway item reuses BaseName, so "x/Hero.psd" matches an item at "y\Hero.psb".
  TCharaItem probe;
  probe.FileName = std::string(fileName);
  const std::string baseName = probe.BaseName();
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->BaseName() == baseName) return i;
  return -1;
}

}  // namespace p2
