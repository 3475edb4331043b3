#pragma once
// Music projects: one entry per song in "MusicfProject.Ini" of the music data
// folder, each with a project folder holding its lip-sync entries, alias-sync
// settings and caption document. The music file stays where the user keeps
// it, its song cache file beside it.

#include <string>
#include <vector>

#include "foundation/ProjectManager.h"

namespace p2 {

inline constexpr const char* kMusicFolder = "Music";
inline constexpr const char* kMusicProjectFile = "MusicfProject.Ini";
inline constexpr const char* kMusicLipSyncFile = "LipSync.Ini";
inline constexpr const char* kMusicAliasSyncFile = "AliasSync.Ini";
inline constexpr const char* kMusicLyricTelopConfigFile = "LyricTelopConfig.Ini";

class TMusicProjectItem : public TProjectInfo {
 public:
  P2_PUBLISHED(TMusicProjectItem, TProjectInfo)
  std::string MusicFileName;  // full path of the music file

  // The song cache file: MusicFileName with ".ini"; empty without a music file.
  std::string MusicIniFile() const;
};

class TMusicProjectList : public TProjectManager<TMusicProjectItem> {
 public:
  // The list of the music data folder (<data folder>/Music/).
  TMusicProjectList();
  TMusicProjectList(const std::string& projectFolder, const std::string& projectFile);

  // Copies the lip-sync entries, the caption settings and the caption
  // document of project `indexFrom` into project `indexTo` (not the
  // alias-sync settings, not the music file); always true. The files that
  // cannot be copied are named in the error thrown after the others are
  // copied (see CopyProjectFiles).
  bool ProjectCopy(int indexTo, int indexFrom) override;

  // A new project at the top of the list for the music file, named after it.
  TMusicProjectItem* AddProjectFromFile(const std::string& fileName);
  // One project per dropped file, each inserted at the top, except the
  // tools' own drag file "Temp.object"; returns how many were added.
  int AddDroppedFiles(const std::vector<std::string>& fileNames);
  // Removes the entries whose folder name is not a plain name or whose
  // folder is a link or a file (a missing folder is kept); returns how many.
  int DropUnsafeProjects();
};

// The name a project takes from its music file: without folder and extension.
std::string ProjectNameOfMusicFile(const std::string& fileName);

// <projectsFolder><FolderName>/<fileName>; empty when the project's folder
// name is not one plain name (it comes from a file) or a link or a file
// stands in the folder's place.
std::string MusicProjectFile(const std::string& projectsFolder, const TMusicProjectItem& project,
                             const std::string& fileName);

}  // namespace p2
