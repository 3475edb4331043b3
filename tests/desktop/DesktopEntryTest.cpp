// The desktop entry and the icon as `cmake --install` puts them in share/.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "desktop/DesktopStart.h"

using namespace p2test;
namespace fs = std::filesystem;

namespace {

// Reads the file whole, as bytes; a file that cannot be opened gives an empty string, which the
// icon test catches with its ASSERT_NE.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> MainGroup(const std::string& entry) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(entry);
  std::string line, group;
  // Each line starting with "[" becomes the current group, so keys under any other group are
  // skipped; a repeated key keeps its last value. The value is everything after the first "=", so
  // "Exec=a=b" gives "Exec" the value "a=b".
  while (std::getline(lines, line)) {
    if (line.starts_with("[")) group = line;
    const size_t equals = line.find('=');
    if (group == "[Desktop Entry]" && equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

class DesktopEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installs only the DesktopEntry component into a fresh temporary prefix, with stderr merged
    // so a failed install shows its whole output.
    const TCommandRun install = RunCommandWithStatus(
        std::string(P2_CMAKE_COMMAND) + " -DCMAKE_INSTALL_PREFIX='" + prefix.path().string() +
        "' -DCMAKE_INSTALL_COMPONENT=DesktopEntry -P '" + P2_BINARY_DIR + "/desktop/cmake_install.cmake' 2>&1");
    ASSERT_EQ(install.status, 0) << install.output;
    ASSERT_TRUE(fs::is_regular_file(entryFile)) << install.output;
  }

  TempDir prefix;
  // Relies on `prefix` being declared first, since members are initialised in declaration order.
  fs::path entryFile = prefix / (std::string("share/applications/") + p2::kDesktopEntryName + ".desktop");
};

TEST_F(DesktopEntry, PassesDesktopFileValidateWithoutAWord) {
  ASSERT_EQ(RunCommandWithStatus("command -v desktop-file-validate").status, 0)
      << "desktop-file-validate is missing (scripts/install-deps installs desktop-file-utils)";
  const TCommandRun check = RunCommandWithStatus("desktop-file-validate '" + entryFile.string() + "' 2>&1");
  EXPECT_EQ(check.status, 0);
  // The validator must print nothing at all, warnings included, not just exit with 0.
  EXPECT_EQ(check.output, "");
}

TEST_F(DesktopEntry, NamesTheProgramAsItsWindowsDoAndPassesNoFiles) {
  // `at` throws on a missing key, so an absent key fails the test rather than comparing with an
  // empty value.
  const auto keys = MainGroup(ReadText(entryFile));
  EXPECT_EQ(keys.at("Name[ja]"), "翠雲堂2");
  EXPECT_EQ(keys.at("StartupWMClass"), p2::kDesktopApplicationName);
  EXPECT_EQ(keys.at("Exec"), p2::kDesktopApplicationName);
}

TEST_F(DesktopEntry, TheIconDrawsItsGlyphAsPathsNeedingNoFont) {
  // The Icon key holds a bare name, which is looked up as an SVG under the hicolor scalable apps
  // folder.
  const fs::path icon =
      prefix / ("share/icons/hicolor/scalable/apps/" + MainGroup(ReadText(entryFile)).at("Icon") + ".svg");
  const std::string svg = ReadText(icon);
  ASSERT_NE(svg, "") << icon;
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  EXPECT_EQ(svg.find("font-family"), std::string::npos);
  EXPECT_NE(svg.find("<path"), std::string::npos);
}

}  // namespace
