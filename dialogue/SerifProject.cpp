/*
 * Binds the dialogue tool's project list to its data folder and list file, and copies the
 * per-project cast, watcher and settings files between projects.
 */
#include "dialogue/SerifProject.h"

#include "foundation/AppFolderUtils.h"

namespace p2 {

void TSerifProjectItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

TSerifProjectList::TSerifProjectList() : TSerifProjectList(GetAppFolder(kSerifFolder), kSerifProjectFile) {}

TSerifProjectList::TSerifProjectList(const std::string& projectFolder, const std::string& projectFile)
    : TProjectManager<TSerifProjectItem>(projectFolder, projectFile) {}

bool TSerifProjectList::ProjectCopy(int indexTo, int indexFrom) {
  // An out-of-range index copies nothing and still returns true.
  if (indexTo < 0 || indexTo >= Count() || indexFrom < 0 || indexFrom >= Count()) return true;
  // Only these three files are copied, so the scene and the received files stay with their own
  // project.
  CopyProjectFiles(ProjectFolder(), Items(indexTo)->FolderName, Items(indexFrom)->FolderName,
                   {kSerifCharasFile, kSerifWatchersFile, kSerifConfigFile});
  return true;
}

}  // namespace p2
