#include "foundation/AppFolderUtils.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

std::mutex gLock;
std::string gRoot;

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

void CreateFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(PathFromUtf8(folder), error);
  if (error) throw std::runtime_error("フォルダを作成できません: " + folder + " (" + error.message() + ")");
}

}  // namespace

fs::path GetDocumentsFolder() {
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / "Documents";
  return fs::temp_directory_path() / "Documents";
}

void SetAppFolderRoot(const std::string& name) {
  if (Trim(name).empty()) throw std::runtime_error("フォルダ名が指定されていません。");
  const std::string root = WithTrailingSlash(PathToUtf8(GetDocumentsFolder() / PathFromUtf8(name)));
  CreateFolder(root);
  std::lock_guard guard(gLock);
  gRoot = root;
}

std::string GetAppFolder(const std::string& sub) {
  std::string root;
  {
    std::lock_guard guard(gLock);
    root = gRoot;
  }
  if (root.empty()) throw std::runtime_error("SetAppFolderRoot が呼び出されていません。");
  if (Trim(sub).empty()) return root;
  const fs::path subPath = PathFromUtf8(sub);
  if (subPath.is_absolute()) throw std::runtime_error("Invalid sub-folder name: " + sub);
  for (const auto& part : subPath)
    if (part == "..") throw std::runtime_error("Invalid sub-folder name: " + sub);
  const std::string folder = WithTrailingSlash(root + sub);
  CreateFolder(folder);
  return folder;
}

}  // namespace p2
