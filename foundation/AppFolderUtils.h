#pragma once
// The data folder <Documents>/<name>/ and its sub-folders, created on demand.
// Documents is $XDG_DOCUMENTS_DIR when set, else the user's Documents folder
// named in user-dirs.dirs (as the file manager shows it, e.g. ~/ドキュメント),
// else $HOME/Documents.

#include <filesystem>
#include <string>

namespace p2 {

namespace fs = std::filesystem;

fs::path GetDocumentsFolder();
// Throws "フォルダ名が指定されていません。" for a blank name. A data folder that
// already holds files in $HOME/Documents stays in use when the Documents
// folder is another one whose data folder holds nothing.
void SetAppFolderRoot(const std::string& name);
// The root (sub empty) or root/sub/, created, with a trailing "/". Throws
// "SetAppFolderRoot が呼び出されていません。" before SetAppFolderRoot, and refuses
// an absolute sub-folder or one containing "..".
std::string GetAppFolder(const std::string& sub = "");

}  // namespace p2
