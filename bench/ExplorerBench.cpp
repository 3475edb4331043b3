// Explorer entry lists on a big folder: listing it into an empty list and
// synchronising a full list with the folder again after a few changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "explorer/ExplorerFileList.h"

namespace fs = std::filesystem;
using namespace p2;

namespace {

constexpr int kFiles = 30000;

// A temporary folder of kFiles empty sound files, made once per run.
class TBigFolder {
 public:
  TBigFolder() {
    std::string pattern = (fs::temp_directory_path() / "p2bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    FPath = pattern;
    for (int i = 0; i < kFiles; ++i) std::ofstream(FPath / ("take_" + std::to_string(i) + ".wav"));
  }
  ~TBigFolder() {
    std::error_code error;
    fs::remove_all(FPath, error);
  }
  std::string Path() const { return FPath.string(); }

 private:
  fs::path FPath;
};

const TBigFolder& BigFolder() {
  static const TBigFolder folder;
  return folder;
}

void ListIntoEmptyList(benchmark::State& state) {
  const std::string folder = BigFolder().Path();
  for (auto _ : state) {
    TExplorerFileSoundList list;
    list.AddFiles(ListFolderEntries(folder));
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(ListIntoEmptyList)->Unit(benchmark::kMillisecond);

// The folder changed a little since the list was made: some files gone,
// some new, the rest keep their entries.
void ResyncFullList(benchmark::State& state) {
  const std::vector<std::string> listing = ListFolderEntries(BigFolder().Path());
  std::vector<std::string> changed(listing.begin() + 100, listing.end());
  for (int i = 0; i < 100; ++i) changed.push_back(BigFolder().Path() + "/new_" + std::to_string(i) + ".wav");
  TExplorerFileSoundList list;
  list.AddFiles(listing);
  for (auto _ : state) {
    list.AddFiles(changed);
    list.AddFiles(listing);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kFiles);
}
BENCHMARK(ResyncFullList)->Unit(benchmark::kMillisecond);

}  // namespace
