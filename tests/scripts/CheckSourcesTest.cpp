/*
 * Runs the source check on trees built from kNamedTree. It expects the check to print, sorted,
 * each source or header that no CMakeLists.txt names and no file includes, and to exit 1 when any
 * is found. kNamedTree names files in a multi-line SOURCES list and in a one-line one. It also
 * names them through ${common} and ${CMAKE_CURRENT_SOURCE_DIR}, and holds headers reached only by
 * an include.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTree.h"

namespace p2test {
namespace {

// A tree of the given files with the source check copied into its scripts/.
class TSourceTree : public TScriptTree {
 public:
  explicit TSourceTree(const std::vector<TTreeFile>& files) : TScriptTree("check-sources", files) {}
};

// The ways a CMakeLists.txt names a file, and headers only included.
const std::vector<TTreeFile> kNamedTree = {
    {"CMakeLists.txt", "add_subdirectory(foundation)\n"},
    {"foundation/CMakeLists.txt",
     "p2_core_library(p2_foundation\n  SOURCES\n    Bitmap.cpp\n    Text.cpp\n  LIBS Threads::Threads)\n"
     "add_subdirectory(ui)\n"},
    {"foundation/Bitmap.cpp", "#include \"foundation/Bitmap.h\"\n"},
    {"foundation/Bitmap.h", ""},
    {"foundation/Text.cpp", "#include \"Text.h\"\n"},
    {"foundation/Text.h", ""},
    {"foundation/ui/CMakeLists.txt", "p2_ui_library(p2_foundation_ui SOURCES Grid.cpp Grid.h)\n"},
    {"foundation/ui/Grid.cpp", ""},
    {"foundation/ui/Grid.h", ""},
    {"tests/common/Wait.h", ""},
    {"tests/foundation/CMakeLists.txt",
     "set(common ${PROJECT_SOURCE_DIR}/tests/common)\n"
     "p2_test(foundation_tests SOURCES BitmapTest.cpp ${common}/App.cpp\n"
     "  ${CMAKE_CURRENT_SOURCE_DIR}/Probe.c)\n"},
    {"tests/foundation/BitmapTest.cpp", "#include \"common/Wait.h\"\n"},
    {"tests/foundation/Probe.c", ""},
    {"tests/common/App.cpp", ""},
    {"build/test/Generated.cpp", ""},
    {".git/Hook.cpp", ""},
};

// Passing shows that every naming form in kNamedTree counts, and so do includes by full path
// ("foundation/Bitmap.h"), by a bare name beside the includer ("Text.h") and from the tests root
// ("common/Wait.h"). The unnamed files under build/ and .git/ are not reported, so those folders
// are skipped.
TEST(CheckSources, EveryFileNamedOrIncludedPasses) {
  const TSourceTree tree(kNamedTree);
  const auto [lines, status] = tree.Run();
  EXPECT_EQ(lines, std::vector<std::string>{});
  EXPECT_EQ(status, 0);
}

TEST(CheckSources, EachFileInNoBuildIsNamed) {
  std::vector<TTreeFile> files = kNamedTree;
  // Forgotten.h is included by Forgotten.cpp, so only the unnamed Forgotten.cpp is reported, not
  // its header.
  files.push_back({"foundation/Forgotten.cpp", "#include \"foundation/Forgotten.h\"\n"});
  files.push_back({"foundation/Forgotten.h", ""});
  files.push_back({"foundation/Orphan.h", ""});
  files.push_back({"foundation/ui/Dialog.cpp", ""});
  // A test file is reported even though its folder's CMakeLists.txt names other files.
  files.push_back({"tests/foundation/TextTest.cpp", ""});
  // Probe.h is reported though Probe.c beside it is named, and a comment in it does not count as
  // an include of it.
  files.push_back({"tests/foundation/Probe.h", "// included by nothing\n"});
  const TSourceTree tree(files);
  const auto [lines, status] = tree.Run();
  // The expected names are in sorted order, matching what Run returns.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "foundation/Forgotten.cpp",
                       "foundation/Orphan.h",
                       "foundation/ui/Dialog.cpp",
                       "tests/foundation/Probe.h",
                       "tests/foundation/TextTest.cpp",
                   }));
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace p2test
