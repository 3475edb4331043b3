#include "explorer/ExplorerHistPage.h"

#include <algorithm>

#include "explorer/ExplorerFileList.h"
#include "foundation/FileUtils.h"

namespace p2 {

void SeedExplorerHistory(TExplorerHistList& hists, const std::string& picturesFolder,
                         const std::function<std::string()>& aliasFolder) {
  bool added = false;
  if (hists.Count() == 0) {
    hists.PutOnTop(picturesFolder)->Style = esAlias;
    added = true;
  }
  if (hists.IndexOfStyle(esAlias) < 0) {
    hists.PutOnTop(aliasFolder());
    added = true;
  }
  if (added && !hists.Filename.empty()) hists.SaveToFile();
}

int MoveExplorerHist(TExplorerHistList& hists, int index, int delta) {
  const int target = index + delta;
  if (index < 0 || index >= hists.Count() || target < 0 || target >= hists.Count()) return -1;
  hists.Exchange(index, target);
  return target;
}

int DeleteExplorerHist(TExplorerHistList& hists, int index) {
  if (index < 0 || index >= hists.Count() || hists.Count() <= 1) return -1;
  hists.DeleteHist(index);
  return std::min(index, hists.Count() - 1);
}

std::string ExplorerDropFolder(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  const std::string& path = paths.front();
  // Exact, as the editor writes it: alias files dropped back are not folders to open.
  if (path.size() >= 7 && path.compare(path.size() - 7, 7, ".object") == 0) return {};
  std::error_code error;
  const fs::path p = PathFromUtf8(path);
  if (fs::is_directory(p, error)) return path;
  // The file's folder keeps its trailing "/", as a folder taken from a file name does.
  if (fs::exists(p, error)) return WithTrailingSlash(PathToUtf8(p.parent_path()));
  return {};
}

}  // namespace p2
