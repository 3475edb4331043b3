/*
 * Tracks the folder and style the list page shows, together with the folder list, loaded from the
 * list folder, that names each folder's entry-list file. Select and DeleteHistItem add a trailing
 * slash before comparing, so "a/b" and "a/b/" name the same folder.
 */
#include "explorer/ExplorerListPage.h"

#include <algorithm>
#include <cctype>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"

namespace p2 {

TExplorerListPage::TExplorerListPage(std::string listFolder) : FListFolder(WithTrailingSlash(std::move(listFolder))) {
  FFolders.Filename = FListFolder + kExplorerFoldersFile;
  // The explorer's window reports a list that cannot be read once it is shown.
  LoadReportingLater(FFolders);
}

TExplorerFolderItem* TExplorerListPage::Select(const TExplorerHistItem& hist, bool& added) {
  added = false;
  const std::string folder = WithTrailingSlash(hist.FolderName);
  // FStyle starts at -1, and Forget and DeleteHistItem set it back to -1, which no style matches;
  // the next Select then goes on.
  if (folder == FFolder && hist.Style == FStyle) return nullptr;
  FFolder = folder;
  FStyle = hist.Style;
  const int index = FFolders.IndexOfFolderName(folder);
  if (index >= 0) return FFolders.GetFolders(index);
  added = true;
  return FFolders.AddFolder(folder, FListFolder);
}

bool TExplorerListPage::DeleteHistItem(const std::string& histFolderName) {
  const int index = FFolders.IndexOfFolderName(WithTrailingSlash(histFolderName));
  if (index < 0) return false;
  const TExplorerFolderItem& item = *FFolders.GetFolders(index);
  // Only names of the explorer's own form are removed, so a file name read from the folder list in
  // any other form deletes nothing. A failed removal is ignored.
  if (IsExplorerListFileName(item.FileName)) {
    std::error_code error;
    fs::remove(PathFromUtf8(FListFolder + item.FileName), error);
  } else {
    OutputDebug("Explorer: list file \"" + item.FileName + "\" of " + item.FolderName +
                " is not a list file name; it is not deleted");
  }
  FFolders.Delete(index);
  // A deleted folder shown again gets a new list.
  if (WithTrailingSlash(histFolderName) == FFolder) FStyle = -1;
  FFolders.SaveToFile();
  return true;
}

void TExplorerListPage::Forget() { FStyle = -1; }

bool IsExplorerListFileName(const std::string& name) {
  constexpr size_t kDigits = 17;
  // Needs exactly 21 characters ending in ".Ini", letter case included, so a name ending in ".ini"
  // fails.
  if (name.size() != kDigits + 4 || name.compare(kDigits, 4, ".Ini") != 0) return false;
  return std::all_of(name.begin(), name.begin() + kDigits, [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace p2
