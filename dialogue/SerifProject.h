#pragma once
// The dialogue tool's project list (Serif/SerifProject.Ini) and its files.

#include <string>

#include "foundation/ProjectManager.h"

namespace p2 {

inline constexpr const char* kSerifFolder = "Serif";
inline constexpr const char* kSerifProjectFile = "SerifProject.Ini";
inline constexpr const char* kSerifSceneFile = "Scene.ini";
inline constexpr const char* kSerifCharasFile = "Charas.ini";
inline constexpr const char* kSerifWatchersFile = "Watchers.ini";
inline constexpr const char* kSerifConfigFile = "Config.ini";

class TSerifProjectItem : public TProjectInfo {
 public:
  P2_PUBLISHED(TSerifProjectItem, TProjectInfo)
};

class TSerifProjectList : public TProjectManager<TSerifProjectItem> {
 public:
  // The list of the dialogue data folder (<data folder>/Serif/).
  TSerifProjectList();
  TSerifProjectList(const std::string& projectFolder, const std::string& projectFile);

  // Copies the cast, watchers and settings (not the scenes or received
  // files) of project `indexFrom` into project `indexTo`; always true. The
  // files that cannot be copied are named in the error thrown after the others
  // are copied (see CopyProjectFiles).
  bool ProjectCopy(int indexTo, int indexFrom) override;
};

}  // namespace p2
