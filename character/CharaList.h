#pragma once
// The characters (one PSD file each) and the files kept for each of them in
// the Chara, Dress, Element and Face folders of the data folder.

#include <string>
#include <string_view>

#include "character/CharaPSDList.h"
#include "character/FaceList.h"
#include "foundation/ThumbnailScale.h"

namespace p2 {

class TPSDElementList;
class TPSDImageAviUtl2;

// FileName is the PSD's path, Name the shown name.
class TCharaItem : public ThumbnailScaleItem {
 public:
  P2_PUBLISHED(TCharaItem, ThumbnailScaleItem)

  // <data folder>/<folder>/<PSD base name>.Ini
  std::string GetCharaFileName() const { return FolderFileName("Chara"); }
  std::string GetDressFileName() const { return FolderFileName("Dress"); }
  std::string GetElementFileName() const { return FolderFileName("Element"); }
  std::string GetFaceFileName() const { return FolderFileName("Face"); }
  // The PSD's file name without folder and extension (either separator).
  std::string BaseName() const;

  // Empties the list, points it at this character's file and loads it when present.
  void LoadCharaPSD(TCharaPSDList& charaPSDs) const;
  void LoadCharaFace(TCharaFaceList& faces) const;
  // The same with the element file; when it gives no element the list becomes
  // a copy of the picture's elements and is saved at once. A file that cannot
  // be read (not UTF-8) throws std::runtime_error and is left as it is.
  // Without a plain PSD name the list gets the picture's elements but no file.
  void LoadCharaElements(TPSDElementList& elements, TPSDImageAviUtl2& psdImage) const;
  // Deletes the set-up, expression, costume and element files that exist.
  // Nothing when the PSD name gives no plain file name.
  void DeleteFileData() const;

 private:
  // The base name makes a file name of its own inside each folder.
  bool HasPlainBaseName() const;
  std::string FolderFileName(const std::string& folder) const;
};

class TCharaList : public TRTTIPersistentIniList<TCharaItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TCharaItem* GetPSDs(int index) const;
  // The last item whose FileName equals `fileName` exactly, else -1.
  int IndexOfFileName(std::string_view fileName) const;
  // The first item whose PSD has the base name of `fileName` (its settings
  // files would be the same), else -1.
  int IndexOfBaseName(std::string_view fileName) const;
};

}  // namespace p2
