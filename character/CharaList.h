#pragma once
// The characters (one PSD file each) and the files kept for each of them in
// the Chara, Dress, Element and Face folders of the data folder.

#include <string>
#include <string_view>

#include "character/CharaPSDList.h"
#include "character/FaceList.h"
#include "foundation/ThumbnailScale.h"

namespace p2 {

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
  // Deletes the set-up, expression, costume and element files that exist.
  // Nothing when the PSD name gives no plain file name.
  void DeleteFileData() const;

 private:
  std::string FolderFileName(const std::string& folder) const;
};

class TCharaList : public TRTTIPersistentIniList<TCharaItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TCharaItem* GetPSDs(int index) const;
  // The last item whose FileName equals `fileName` exactly, else -1.
  int IndexOfFileName(std::string_view fileName) const;
};

}  // namespace p2
