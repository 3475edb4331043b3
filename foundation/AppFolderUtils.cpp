/*
 * Finds the user's Documents folder and keeps the application's data root under it, stored behind
 * a mutex. SetAppFolderRoot must run first: it picks the root, creates it and stores it with a
 * trailing slash. GetAppFolder then returns the root, or a checked sub-folder of it that it
 * creates on each call.
 */
#include "foundation/AppFolderUtils.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

std::mutex gLock;
std::string gRoot;

std::string WithTrailingSlash(std::string path) {
  // Adds at most one slash: "a/" stays, "a" becomes "a/", and an empty path becomes "/".
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

void CreateFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(PathFromUtf8(folder), error);
  // An existing folder is no error for create_directories, so repeated calls are harmless.
  if (error) ThrowFileError("フォルダを作成できません", PathFromUtf8(folder), error.value());
}

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the temporary directory.
  return home && *home ? fs::path(home) : fs::temp_directory_path();
}

fs::path LegacyDocumentsFolder() { return HomeFolder() / "Documents"; }

fs::path ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored; only a value starting with '/' is taken.
  if (config && *config == '/') return fs::path(config);
  return HomeFolder() / ".config";
}

// A double-quoted value with backslash escapes; nullopt when it is not one.
std::optional<std::string> Unquote(std::string_view text) {
  // E.g. "a\"b" x gives a"b, since text after the closing quote is ignored; with no closing quote
  // the result is nullopt.
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return std::nullopt;
}

// The Documents folder of user-dirs.dirs: "$HOME/..." or an absolute path.
// The last line that names it counts, as when the shell reads the file.
std::optional<fs::path> UserDirsDocuments() {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  std::ifstream in(ConfigFolder() / "user-dirs.dirs");
  std::optional<fs::path> found;
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trim(line);
    if (!StartsWith(text, kKey)) continue;
    const std::optional<std::string> value = Unquote(std::string_view(text).substr(kKey.size()));
    if (!value) continue;
    // Dropping the first 6 characters turns "$HOME/ドキュメント" into HOME/ドキュメント; "$HOME" alone keeps 5
    // characters, so the home folder itself. Relative values are skipped, keeping any earlier
    // match.
    if (*value == "$HOME" || StartsWith(*value, "$HOME/"))
      found = HomeFolder() / PathFromUtf8(std::string_view(*value).substr(std::min<size_t>(value->size(), 6)));
    else if (StartsWith(*value, "/"))
      found = PathFromUtf8(*value);
  }
  return found;
}

bool HoldsData(const fs::path& folder) {
  std::error_code error;
  // Any error, such as a missing folder, counts as holding nothing.
  return fs::is_directory(folder, error) && !fs::is_empty(folder, error) && !error;
}

// A data folder already in use in $HOME/Documents is kept while the one in the
// named Documents folder holds nothing; a Documents folder set in the
// environment is taken as it is.
fs::path ChooseRoot(const fs::path& name) {
  const fs::path chosen = GetDocumentsFolder() / name;
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) return chosen;
  const fs::path legacy = LegacyDocumentsFolder() / name;
  // E.g. with Documents named ~/ドキュメント: if ~/ドキュメント/name is missing or empty but ~/Documents/name
  // holds files, the latter is used.
  if (HoldsData(chosen) || !HoldsData(legacy)) return chosen;
  return legacy;
}

}  // namespace

fs::path GetDocumentsFolder() {
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) return fs::path(xdg);
  if (std::optional<fs::path> named = UserDirsDocuments()) return *named;
  return LegacyDocumentsFolder();
}

void SetAppFolderRoot(const std::string& name) {
  if (Trim(name).empty()) throw std::runtime_error("フォルダ名が指定されていません。");
  const std::string root = WithTrailingSlash(PathToUtf8(ChooseRoot(PathFromUtf8(name))));
  CreateFolder(root);
  // The folder is created before the lock is taken; only storing the string is guarded.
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
  // A blank sub returns the root without creating it again.
  if (Trim(sub).empty()) return root;
  const fs::path subPath = PathFromUtf8(sub);
  if (subPath.is_absolute()) throw std::runtime_error("フォルダ名が正しくありません: " + sub);
  // Each path component is checked, so "a/../b" is refused even though it stays inside the root.
  for (const auto& part : subPath)
    if (part == "..") throw std::runtime_error("フォルダ名が正しくありません: " + sub);
  const std::string folder = WithTrailingSlash(root + sub);
  CreateFolder(folder);
  return folder;
}

}  // namespace p2
