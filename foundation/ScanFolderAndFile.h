#pragma once
// Collecting the files with given extensions from dropped paths, descending
// into folders. Links to folders are not followed, so a link loop cannot make
// the scan endless.

#include <string>
#include <string_view>
#include <vector>

namespace p2 {

// False when the file name has no extension; otherwise whether its extension
// (with the dot) equals one of `extensions`, ignoring letter case.
bool HasFileExtension(std::string_view fileName, const std::vector<std::string>& extensions);
// Appends the folder's matching files (top level, in listing order), then
// scans each sub-folder in listing order.
void ScanFolderRecursive(const std::string& folder, const std::vector<std::string>& extensions,
                         std::vector<std::string>& list);
// For each path in order: a folder is scanned recursively, a matching file is
// appended, anything else is skipped. Nothing when `list` is null.
void ScanFilesByExtension(const std::vector<std::string>& paths, const std::vector<std::string>& extensions,
                          std::vector<std::string>* list);

}  // namespace p2
