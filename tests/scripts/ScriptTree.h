#pragma once
// A small tree of files with one of the checks in scripts/ copied into it, so
// a test can run the check on exactly the files it names.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/RunCommand.h"
#include "common/TempDir.h"

namespace p2test {

struct TTreeFile {
  std::string path;
  std::string text;
  bool executable = false;
};

class TScriptTree {
 public:
  TScriptTree(const std::string& script, const std::vector<TTreeFile>& files) : script_(script) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "scripts");
    fs::copy_file(fs::path(P2_SOURCE_DIR) / "scripts" / script, dir_ / "scripts" / script);
    for (const TTreeFile& file : files) {
      fs::create_directories((dir_ / file.path).parent_path());
      std::ofstream(dir_ / file.path) << file.text;
      if (file.executable)
        fs::permissions(dir_ / file.path, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
    }
  }

  const std::filesystem::path& Dir() const { return dir_.path(); }

  // The lines printed on stdout (and on stderr too when asked), sorted, and the exit status.
  std::pair<std::vector<std::string>, int> Run(bool withErrors = false) const {
    const std::string errors = withErrors ? " 2>&1" : " 2>/dev/null";
    const TCommandRun run = RunCommandWithStatus("'" + (dir_ / "scripts" / script_).string() + "'" + errors);
    std::vector<std::string> lines;
    std::istringstream out(run.output);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return {lines, run.status};
  }

 private:
  std::string script_;
  TempDir dir_;
};

}  // namespace p2test
