#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptTree.h"

namespace p2test {
namespace {

// A tree of the given files, with the format check and the committed
// .clang-format, and no git: the check lists the files itself.
class TFormatTree : public TScriptTree {
 public:
  explicit TFormatTree(std::vector<TTreeFile> files) : TScriptTree("check-format", WithStyle(std::move(files))) {}

 private:
  static std::vector<TTreeFile> WithStyle(std::vector<TTreeFile> files) {
    std::ostringstream style;
    style << std::ifstream(std::filesystem::path(P2_SOURCE_DIR) / ".clang-format").rdbuf();
    files.push_back({".clang-format", style.str()});
    return files;
  }
};

bool Names(const std::vector<std::string>& lines, const std::string& file) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(file, 0) == 0; });
}

const std::string kTidy = "int x = 1;\n";
const std::string kUntidy = "int   x=1;\n";

TEST(CheckFormat, OutsideGitEveryFileButTheBuildAndHiddenFoldersIsChecked) {
  const struct {
    std::vector<TTreeFile> files;
    int status;
    std::vector<std::string> named;  // files the failure names
  } cases[] = {
      {{{"foundation/Text.cpp", kTidy}, {"foundation/Text.h", kTidy}, {"tests/Probe.c", kTidy}}, 0, {}},
      {{{"foundation/Text.cpp", kTidy},
        {"foundation/ui/Grid.h", kUntidy},
        {"tests/Probe.c", kUntidy},
        {"build/test/Generated.cpp", kUntidy},
        {".cache/Old.cpp", kUntidy}},
       1,
       {"foundation/ui/Grid.h", "tests/Probe.c"}},
      {{{"README.md", "# empty\n"}}, 1, {}},  // nothing to check is a failure, not a pass
  };
  for (const auto& c : cases) {
    const auto [lines, status] = TFormatTree(c.files).Run(true);
    SCOPED_TRACE(c.files.front().path);
    EXPECT_EQ(status, c.status);
    for (const std::string& file : c.named) EXPECT_TRUE(Names(lines, file)) << file;
    EXPECT_FALSE(Names(lines, "build/") || Names(lines, ".cache/"));
    if (c.files.size() == 1) {
      EXPECT_FALSE(lines.empty()) << "says why";
    }
  }
}

}  // namespace
}  // namespace p2test
