/*
 * Checks where GetAppFolder puts the data folder after SetAppFolderRoot. An XDG_DOCUMENTS_DIR
 * environment value is taken as it is. Otherwise the documents entry of user-dirs.dirs is read,
 * from XDG_CONFIG_HOME or else HOME/.config, and the fallback is HOME/Documents. An older
 * HOME/Documents/Pelmora2 that holds files stays in use unless the named folder also holds data.
 * The fixture points HOME at a temporary folder and unsets both XDG variables, so each test builds
 * its own environment.
 */
#include "foundation/AppFolderUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"

using namespace p2;
using p2test::TempDir;

namespace {

// Sets an environment variable for the test's lifetime (unset when value is null).
class TEnvSetting {
 public:
  // Saves any existing value first so the destructor can restore it; FName is kept as a pointer,
  // so the name must outlive the object.
  TEnvSetting(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~TEnvSetting() { FOld ? setenv(FName, FOld->c_str(), 1) : unsetenv(FName); }

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// Creates the parent folders, then writes the bytes unchanged.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class DataFolder : public ::testing::Test {
 protected:
  // Returned paths end in "/", which is why Under appends one.
  std::string Root() {
    SetAppFolderRoot("Pelmora2");
    return GetAppFolder();
  }
  // The expected path under the temporary HOME, with a trailing "/".
  std::string Under(const std::string& relative) { return PathToUtf8(home.path() / PathFromUtf8(relative)) + "/"; }

  TempDir home;
  // Member order matters: home must exist before its path is put into HOME, and HOME is restored
  // before the folder is removed.
  TEnvSetting homeSetting{"HOME", home.path().c_str()};
  TEnvSetting documents{"XDG_DOCUMENTS_DIR", nullptr};
  TEnvSetting config{"XDG_CONFIG_HOME", nullptr};
};

}  // namespace

// The quoted "$HOME/..." form is accepted, including surrounding spaces and escaped quotes, and
// "$HOME/" alone means the home folder. A commented, unquoted or relative line, or a different
// key, falls back to Documents.
TEST_F(DataFolder, LivesInTheDocumentsFolderThatUserDirsNames) {
  struct Case {
    const char* line;
    const char* expected;  // under HOME
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"", "ドキュメント/Pelmora2"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"  ", "My \"Docs\"/Pelmora2"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "Pelmora2"},  // Documents switched off: the home folder
      {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"", "Documents/Pelmora2"},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted", "Documents/Pelmora2"},
      {"XDG_DOCUMENTS_DIR=\"relative\"", "Documents/Pelmora2"},
      {"XDG_PICTURES_DIR=\"$HOME/画像\"", "Documents/Pelmora2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The desktop line comes first, so the documents key has to be found among other entries.
    WriteText(home / ".config/user-dirs.dirs", std::string("XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n") + c.line + "\n");
    EXPECT_EQ(Root(), Under(c.expected));
  }
}

TEST_F(DataFolder, UserDirsIsReadFromXdgConfigHomeAndMayNameAnAbsoluteFolder) {
  TempDir elsewhere;
  // This overrides the fixture's unset, so user-dirs.dirs is read from home/conf and the .config
  // copy is ignored.
  TEnvSetting configHome("XDG_CONFIG_HOME", (home / "conf").c_str());
  WriteText(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/not-this\"\n");
  WriteText(home / "conf/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + elsewhere.path().string() + "/文書\"\n");
  EXPECT_EQ(Root(), PathToUtf8(elsewhere / "文書/Pelmora2") + "/");
  // The data folder is created as well as named.
  EXPECT_TRUE(fs::is_directory(elsewhere / "文書/Pelmora2"));
}

TEST_F(DataFolder, AnEnvironmentDocumentsFolderIsTakenAsItIs) {
  TempDir elsewhere;
  // The environment value wins over user-dirs.dirs and over an old data folder that holds files.
  TEnvSetting documentsSetting("XDG_DOCUMENTS_DIR", elsewhere.path().c_str());
  WriteText(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
  WriteText(home / "Documents/Pelmora2/Alias/a.object", "old");
  EXPECT_EQ(Root(), elsewhere.path().string() + "/Pelmora2/");
}

// The old folder wins because it holds a file, and no empty folder is created in the named
// location.
TEST_F(DataFolder, AnOldDataFolderInHomeDocumentsHoldingDataStaysInUse) {
  WriteText(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
  WriteText(home / "Documents/Pelmora2/Alias/a.object", "old");
  EXPECT_EQ(Root(), Under("Documents/Pelmora2"));
  EXPECT_EQ(GetAppFolder("Alias"), Under("Documents/Pelmora2/Alias"));
  EXPECT_FALSE(fs::exists(home / "ドキュメント/Pelmora2")) << "no second, empty data folder";
}

TEST_F(DataFolder, AnEmptyOldFolderDoesNotHoldTheDataFolderBack) {
  WriteText(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
  // Without any file inside, the old folder does not count.
  fs::create_directories(home / "Documents/Pelmora2");
  EXPECT_EQ(Root(), Under("ドキュメント/Pelmora2"));
}

// When both folders hold data, the one under the named documents folder wins.
TEST_F(DataFolder, ADataFolderInUseInTheNamedDocumentsFolderWinsOverTheOldOne) {
  WriteText(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
  WriteText(home / "Documents/Pelmora2/Alias/a.object", "old");
  WriteText(home / "ドキュメント/Pelmora2/Alias/b.object", "new");
  EXPECT_EQ(Root(), Under("ドキュメント/Pelmora2"));
}
