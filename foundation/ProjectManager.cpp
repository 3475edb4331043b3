/*
 * Manages the per-project folders under one projects folder: it creates folders named by the
 * current millisecond, checks, prepares and lists them, deletes them, and copies named files
 * between them. Before a caller's folder name is joined to a path, it must pass IsPlainFileName
 * and a symlink_status check, so names read from the project file cannot lead outside the projects
 * folder or through a link. Creation, deletion and copying throw errors naming the path and the
 * cause, while the existence checks and the listing turn file-system errors into false or a
 * skipped entry.
 */
#include "foundation/ProjectManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/TimeStamp.h"

namespace p2 {

namespace fs = std::filesystem;

// Base class properties are registered first, then the two names, so both are saved and copied
// with the rest.
void TProjectInfo::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("ProjectName", &TProjectInfo::ProjectName);
  b.String("FolderName", &TProjectInfo::FolderName);
}

namespace {

// A real folder, not a link to one.
bool IsRealFolder(const fs::path& path) {
  // The error_code overload keeps symlink_status from throwing, and a failed status is never a
  // directory, so any error gives false.
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

}  // namespace

std::string MakeProjectFolderName() { return NowTimeStamp(); }

std::string CreateProjectFolder(const std::string& projectFolder) {
  std::error_code error;
  // This makes the projects folder itself when it is missing. Its error is ignored because a
  // failure shows up in the mkdir loop below and is reported there.
  fs::create_directories(PathFromUtf8(projectFolder), error);
  const int64_t start = NowMilliseconds();
  int lastError = 0;
  // mkdir fails on an existing folder, so two projects never share one.
  for (int64_t step = 0; step < 10000; ++step) {
    // The name for try number `step` is `step` milliseconds after `start`: when "…123" is taken,
    // the next try is the name one millisecond later, for up to 10000 tries.
    const std::string name = FormatTimeStamp(LocalTimeAt(start + step));
    const std::string path = PathToUtf8(PathFromUtf8(projectFolder) / name);
    if (::mkdir(path.c_str(), 0755) == 0) return name;
    lastError = errno;
    // Only an existing name moves the search on. Any other errno, such as a permission error,
    // stops it at once and is the error reported.
    if (lastError != EEXIST) break;
  }
  // This is reached after 10000 taken names or the first other error, and lastError holds the
  // errno of the last mkdir.
  ThrowFileError("プロジェクトフォルダを作成できません", PathFromUtf8(projectFolder), lastError);
}

bool ProjectFolderExists(const std::string& projectFolder, const std::string& folderName) {
  // The name is checked before it is joined, so "..", a separator or an absolute path never
  // reaches the file system.
  return IsPlainFileName(folderName) && IsRealFolder(PathFromUtf8(projectFolder) / PathFromUtf8(folderName));
}

void DeleteProjectFolder(const std::string& projectFolder, const std::string& folderName) {
  // A missing, linked or non-plain name returns without touching anything, so remove_all is
  // reached only for a real folder with a plain name.
  if (!ProjectFolderExists(projectFolder, folderName)) return;
  const fs::path folder = PathFromUtf8(projectFolder) / PathFromUtf8(folderName);
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) ThrowFileError("プロジェクトフォルダを削除できません", folder, error.value());
}

void CheckProjectFolderName(const std::string& folderName) {
  if (!IsPlainFileName(folderName)) throw std::runtime_error("プロジェクトフォルダ名が正しくありません: " + folderName);
}

bool PrepareProjectFolder(const std::string& projectFolder, const std::string& folderName) {
  if (!IsPlainFileName(folderName)) return false;
  const fs::path path = PathFromUtf8(projectFolder) / PathFromUtf8(folderName);
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder is reported as a link and refused
  // below instead of being accepted as a directory.
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::is_directory(status)) return true;
  if (fs::exists(status)) return false;  // a link (even to a folder) or a file
  fs::create_directory(path, error);
  // After create_directory the path is checked again, so true means a real folder is there now.
  return !error && IsRealFolder(path);
}

std::vector<std::string> ListProjectFolders(const std::string& projectFolder) {
  std::vector<std::string> names;
  std::error_code error;
  // With error_code, a missing or unreadable projects folder gives an empty loop instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(PathFromUtf8(projectFolder), error)) {
    std::error_code entryError;
    // Links are tested first because is_directory follows them, and an entry whose check fails
    // counts as no folder.
    if (entry.is_symlink(entryError) || !entry.is_directory(entryError)) continue;
    const std::string name = PathToUtf8(entry.path().filename());
    if (!name.empty()) names.push_back(name);
  }
  // Names that are 17-digit timestamps of equal length sort oldest first.
  std::sort(names.begin(), names.end());
  return names;
}

void CopyProjectFiles(const std::string& projectFolder, const std::string& toName, const std::string& fromName,
                      std::initializer_list<const char*> files) {
  // Folder names come from the project file: only real folders with plain names inside the
  // projects folder, never through a link.
  if (!ProjectFolderExists(projectFolder, fromName) || !PrepareProjectFolder(projectFolder, toName)) return;
  // Plain concatenation, so projectFolder must already end in a separator; TProjectManager adds
  // '/'.
  const fs::path to = PathFromUtf8(projectFolder + toName);
  const fs::path from = PathFromUtf8(projectFolder + fromName);
  std::string failures;
  // Each failure adds one FileErrorText line, and lines are joined by "\n" with no trailing
  // newline.
  const auto failed = [&](const fs::path& file, const std::string& reason) {
    failures += (failures.empty() ? "" : "\n") + FileErrorText("ファイルをコピーできません", file, reason);
  };
  // One file that cannot be copied does not stop the others.
  for (const char* name : files) {
    std::error_code error;
    // A failed existence check is recorded as a failure rather than treated as a missing file.
    const bool exists = fs::exists(from / name, error);
    if (error) {
      failed(from / name, error.message());
      continue;
    }
    if (!exists) continue;
    try {
      WriteFileAtomic(to / name, ReadFileBytes(from / name));
    } catch (const TFileError& e) {
      failed(e.File(), e.Reason());
    } catch (const std::exception& e) {
      failed(from / name, e.what());
    }
  }
  // This is thrown only after every listed file has been tried.
  if (!failures.empty()) throw std::runtime_error(failures);
}

}  // namespace p2
