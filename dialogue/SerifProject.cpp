#include "dialogue/SerifProject.h"

#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

namespace p2 {

void TSerifProjectItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

TSerifProjectList::TSerifProjectList() : TSerifProjectList(GetAppFolder(kSerifFolder), kSerifProjectFile) {}

TSerifProjectList::TSerifProjectList(const std::string& projectFolder, const std::string& projectFile)
    : TProjectManager<TSerifProjectItem>(projectFolder, projectFile) {}

bool TSerifProjectList::ProjectCopy(int indexTo, int indexFrom) {
  if (indexTo < 0 || indexTo >= Count() || indexFrom < 0 || indexFrom >= Count()) return true;
  const std::string& toName = Items(indexTo)->FolderName;
  const std::string& fromName = Items(indexFrom)->FolderName;
  // Folder names come from the project file: only real folders with plain names inside the
  // list's folder, never through a link.
  if (!ProjectFolderExists(ProjectFolder(), fromName) || !PrepareProjectFolder(ProjectFolder(), toName)) return true;
  const fs::path to = PathFromUtf8(ProjectFolder() + toName);
  const fs::path from = PathFromUtf8(ProjectFolder() + fromName);
  std::error_code error;
  for (const char* file : {kSerifCharasFile, kSerifWatchersFile, kSerifConfigFile}) {
    if (!fs::exists(from / file, error)) continue;
    try {
      WriteFileAtomic(to / file, ReadFileBytes(from / file));
    } catch (const std::exception&) {
      // One file that cannot be copied does not stop the others.
    }
  }
  return true;
}

}  // namespace p2
