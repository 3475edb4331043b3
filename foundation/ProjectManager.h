#pragma once
// Project lists: each project is a folder of its own under one projects
// folder, named by the moment it was created ("yyyymmddhhnnsszzz"); one
// item-list file in the projects folder keeps the user's order and names.
// None of the operations saves that file: callers call SaveToFile after each
// change.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TProjectInfo : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TProjectInfo, TRTTIPersistentIni)
  std::string ProjectName;
  std::string FolderName;  // one plain name inside the projects folder
};

// The local time to the millisecond, 17 digits.
std::string MakeProjectFolderName();
// Creates a new project folder in `projectFolder` (ending in "/") and returns
// its name: the current time, or the next free millisecond when that folder
// exists already. Throws std::runtime_error when no folder can be created.
std::string CreateProjectFolder(const std::string& projectFolder);
// Deletes the project folder `folderName` with its contents, but only when it
// is a plain name of a real folder (not a link) strictly inside
// `projectFolder`; otherwise nothing is touched. File-system errors throw.
void DeleteProjectFolder(const std::string& projectFolder, const std::string& folderName);
// Whether `folderName` names an existing real folder inside `projectFolder`.
bool ProjectFolderExists(const std::string& projectFolder, const std::string& folderName);
// Throws std::runtime_error unless `folderName` is a plain name (no separator, not "." or "..").
void CheckProjectFolderName(const std::string& folderName);
// Makes `folderName` a real folder inside `projectFolder` for writing into: an existing real
// folder is kept, a missing one is created; a link, a file or a name that is not plain is
// refused (false) and nothing is created.
bool PrepareProjectFolder(const std::string& projectFolder, const std::string& folderName);
// Names of the real sub-folders of `projectFolder`, sorted.
std::vector<std::string> ListProjectFolders(const std::string& projectFolder);
// Copies each of `files` that exists in project folder `fromName` into
// project folder `toName` (created when missing), replacing files of that
// name. Nothing when either name is not plain, either folder is a link or
// the source folder is missing. A file that cannot be copied does not stop
// the others; then std::runtime_error names each such file and why, a line
// each: "ファイルをコピーできません: <file> (<reason>)".
void CopyProjectFiles(const std::string& projectFolder, const std::string& toName, const std::string& fromName,
                      std::initializer_list<const char*> files);

template <class T>
class TProjectManager : public TRTTIPersistentIniList<T> {
  static_assert(std::is_base_of_v<TProjectInfo, T>);
  using TList = TRTTIPersistentIniList<T>;

 public:
  // Reads the list file. One that is there but cannot be read leaves the list
  // empty, its error in ReadError, and is not saved over.
  TProjectManager(const std::string& projectFolder, const std::string& projectFile)
      : FProjectFolder(projectFolder), FProjectFile(projectFile) {
    if (FProjectFolder.empty() || FProjectFolder.back() != '/') FProjectFolder += '/';
    this->Filename = FProjectFolder + FProjectFile;
    // The tool's window reports a list that cannot be read once it is shown.
    LoadReportingLater(*this);
  }
  virtual ~TProjectManager() = default;

  const std::string& ProjectFolder() const { return FProjectFolder; }
  const std::string& ProjectFile() const { return FProjectFile; }

  // Index of the first entry whose folder name equals `folder` exactly; -1 when none.
  int IndexOfFolder(const std::string& folder) const {
    for (int i = 0; i < this->Count(); ++i)
      if (this->Items(i)->FolderName == folder) return i;
    return -1;
  }

  // Creates a project folder and appends an entry for it.
  T* ProjectAdd() {
    const std::string name = CreateProjectFolder(FProjectFolder);
    T* item = this->AddNew();
    item->FolderName = name;
    return item;
  }
  // The same, inserting the entry at `index`.
  T* ProjectInsert(int index) {
    const std::string name = CreateProjectFolder(FProjectFolder);
    T* item = this->InsertNew(index);
    item->FolderName = name;
    return item;
  }
  // False for an index out of range; otherwise deletes the project's folder
  // (see DeleteProjectFolder) and the entry.
  bool ProjectDelete(int index) {
    if (index < 0 || index >= this->Count()) return false;
    DeleteProjectFolder(FProjectFolder, this->Items(index)->FolderName);
    this->Delete(index);
    return true;
  }
  // Copies what a project keeps from one project to another; lists with
  // project files override it. What cannot be copied is thrown once the
  // rest is copied.
  virtual bool ProjectCopy(int indexTo, int indexFrom) { return true; }

  // Drops entries without an existing folder, then appends an entry (named
  // after the folder) for each folder that has none.
  void SyncProjectFolders() {
    for (int i = this->Count() - 1; i >= 0; --i)
      if (!ProjectFolderExists(FProjectFolder, this->Items(i)->FolderName)) this->Delete(i);
    for (const std::string& name : ListProjectFolders(FProjectFolder)) {
      if (IndexOfFolder(name) >= 0) continue;
      T* item = this->AddNew();
      item->FolderName = name;
      item->ProjectName = name;
    }
  }

  // The project's folder without a trailing separator. Throws std::out_of_range for a bad
  // index and std::runtime_error when the entry's folder name is not a plain name (it comes
  // from the project file, so it must never lead outside the projects folder).
  std::string GetAbsoluteFolderByIndex(int index) const {
    const std::string& name = GetProjects(index)->FolderName;
    CheckProjectFolderName(name);
    return FProjectFolder + name;
  }
  T* GetProjects(int index) const { return this->CheckedItems(index); }

 private:
  std::string FProjectFolder;
  std::string FProjectFile;
};

}  // namespace p2
