/*
 * Maintains the list of music projects: adding them from music files or drops, copying per-project
 * files between projects, and dropping entries whose folder name or folder could lead outside the
 * projects folder. MusicProjectFile builds a file path inside a project's folder. It returns an
 * empty path when the folder name is not plain or when something other than a directory stands at
 * that place.
 */
#include "music/MusicProject.h"

#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "music/MusicLyricTelop.h"
#include "music/SongCacheFile.h"

namespace p2 {

void TMusicProjectItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("MusicFileName", &TMusicProjectItem::MusicFileName);
}

std::string TMusicProjectItem::MusicIniFile() const {
  // With no music file there is no cache path.
  if (MusicFileName.empty()) return {};
  return PathToUtf8(SongCacheFileOf(PathFromUtf8(MusicFileName)));
}

TMusicProjectList::TMusicProjectList() : TMusicProjectList(GetAppFolder(kMusicFolder), kMusicProjectFile) {}

TMusicProjectList::TMusicProjectList(const std::string& projectFolder, const std::string& projectFile)
    : TProjectManager<TMusicProjectItem>(projectFolder, projectFile) {}

bool TMusicProjectList::ProjectCopy(int indexTo, int indexFrom) {
  // Indices out of range copy nothing but still report true.
  if (indexTo < 0 || indexTo >= Count() || indexFrom < 0 || indexFrom >= Count()) return true;
  // Files are copied between the two projects' folders by folder name; the alias-sync file is not
  // in the list.
  CopyProjectFiles(ProjectFolder(), Items(indexTo)->FolderName, Items(indexFrom)->FolderName,
                   {kMusicLipSyncFile, kMusicLyricTelopConfigFile, kLyricTelopFileName});
  return true;
}

TMusicProjectItem* TMusicProjectList::AddProjectFromFile(const std::string& fileName) {
  // Inserting at 0 puts the newest project at the top.
  TMusicProjectItem* project = ProjectInsert(0);
  project->MusicFileName = fileName;
  project->ProjectName = ProjectNameOfMusicFile(fileName);
  return project;
}

int TMusicProjectList::AddDroppedFiles(const std::vector<std::string>& fileNames) {
  int added = 0;
  for (const std::string& file : fileNames) {
    // The tools' own drags offer this file: dropping it back adds nothing.
    if (PathToUtf8(PathFromUtf8(file).filename()) == "Temp.object") continue;
    AddProjectFromFile(file);
    ++added;
  }
  return added;
}

// "/music/song.mid" gives "song".
std::string ProjectNameOfMusicFile(const std::string& fileName) { return PathToUtf8(PathFromUtf8(fileName).stem()); }

std::string MusicProjectFile(const std::string& projectsFolder, const TMusicProjectItem& project,
                             const std::string& fileName) {
  if (!IsPlainFileName(project.FolderName)) return {};
  std::string folder = projectsFolder;
  // Adds a separator, so both "Music" and "Music/" give "Music/<FolderName>/<fileName>".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A link or a file in the folder's place is never read or written through.
  std::error_code error;
  // symlink_status does not follow a link, so a link reads as a link. On an error the status
  // counts as missing and the path is returned.
  const fs::file_status status = fs::symlink_status(PathFromUtf8(folder + project.FolderName), error);
  if (fs::exists(status) && !fs::is_directory(status)) return {};
  return folder + project.FolderName + "/" + fileName;
}

int TMusicProjectList::DropUnsafeProjects() {
  int dropped = 0;
  // Walking backwards means Delete only shifts entries that have already been checked.
  for (int i = Count() - 1; i >= 0; --i) {
    const std::string& name = Items(i)->FolderName;
    bool safe = IsPlainFileName(name);
    if (safe) {
      std::error_code error;
      const fs::file_status status = fs::symlink_status(PathFromUtf8(ProjectFolder() + name), error);
      // A missing folder counts as safe; a file or a link in its place does not.
      safe = !fs::exists(status) || fs::is_directory(status);
    }
    if (safe) continue;
    Delete(i);
    ++dropped;
  }
  return dropped;
}

}  // namespace p2
