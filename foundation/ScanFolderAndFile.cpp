/*
 * Collects the files with chosen extensions from a mix of file and folder paths.
 * ScanFilesByExtension sorts each given path into folder or file; folders go to
 * ScanFolderRecursive, which lists one level, appends its matches at once and only afterwards
 * descends into the sub-folders it gathered. Every file is tested by HasFileExtension. File system
 * errors are taken through error codes, so an unreadable folder or entry is skipped rather than
 * thrown.
 */
#include "foundation/ScanFolderAndFile.h"

#include <algorithm>
#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {

namespace fs = std::filesystem;

bool HasFileExtension(std::string_view fileName, const std::vector<std::string>& extensions) {
  const size_t slash = fileName.find_last_of('/');
  // Only the part after the last "/" is tested, so a dot in a folder name does not count:
  // "a.b/readme" has no extension.
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A name whose only dot leads it, such as ".wav", counts as having no extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  // The extension keeps its dot: "song.Mp3" gives ".Mp3", which matches ".mp3".
  const std::string_view ext = name.substr(dot);
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return SameText(e, ext); });
}

void ScanFolderRecursive(const std::string& folder, const std::vector<std::string>& extensions,
                         std::vector<std::string>& list) {
  std::vector<fs::path> subFolders;
  std::error_code error;
  fs::directory_iterator it(PathFromUtf8(folder), error);
  if (error) return;
  for (const fs::directory_entry& entry : it) {
    std::error_code entryError;
    // is_directory follows the link, so this skips only links that lead to folders; links to files
    // are still tested below.
    if (entry.is_symlink(entryError) && entry.is_directory(entryError)) continue;
    if (entry.is_directory(entryError)) {
      subFolders.push_back(entry.path());
    } else if (entry.is_regular_file(entryError) && HasFileExtension(PathToUtf8(entry.path().filename()), extensions)) {
      list.push_back(PathToUtf8(entry.path()));
    }
  }
  for (const fs::path& sub : subFolders) ScanFolderRecursive(PathToUtf8(sub), extensions, list);
}

void ScanFilesByExtension(const std::vector<std::string>& paths, const std::vector<std::string>& extensions,
                          std::vector<std::string>* list) {
  if (!list) return;
  for (const std::string& path : paths) {
    std::error_code error;
    const fs::path p = PathFromUtf8(path);
    if (fs::is_directory(p, error))
      ScanFolderRecursive(path, extensions, *list);
    else if (fs::is_regular_file(p, error) && HasFileExtension(path, extensions))
      list->push_back(path);
  }
}

}  // namespace p2
