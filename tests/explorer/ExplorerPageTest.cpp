/*
 * Checks the explorer page helpers that sit between the history list and the per-folder lists. It
 * covers CRLF alias text files, first-start seeding of the history, moving and deleting history
 * rows, and choosing a folder from dropped paths. It also covers TExplorerListPage, which maps a
 * history entry to one folder entry with its own list file. The fixture points the documents
 * folder into a temp folder and makes a pics folder with a.png and a songs folder with a.wav.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/TempDir.h"
#include "explorer/AliasTextFile.h"
#include "explorer/ExplorerHistPage.h"
#include "explorer/ExplorerListPage.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

using namespace p2;

namespace {

namespace fs = std::filesystem;

class ExplorerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The app folders then lie inside the temp folder.
    setenv("XDG_DOCUMENTS_DIR", (dir / "Documents").c_str(), 1);
    SetAppFolderRoot("Pelmora2");
    fs::create_directories(dir / "pics");
    fs::create_directories(dir / "songs");
    std::ofstream(dir / "pics" / "a.png") << "x";
    std::ofstream(dir / "songs" / "a.wav") << "x";
  }
  std::string Folder(const std::string& name) const { return (dir / name).string(); }

  p2test::TempDir dir;
};

TEST_F(ExplorerPageTest, AliasTextFilesEndEveryLineInCrLfWithoutSignature) {
  // Each of \n, \r and \r\n becomes \r\n, the last line gets one too, no signature bytes come
  // first, and empty text stays empty.
  EXPECT_EQ(AliasTextFileBytes("[Object]\nlength=3"), "[Object]\r\nlength=3\r\n");
  EXPECT_EQ(AliasTextFileBytes("a\r\nb\rc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(AliasTextFileBytes(""), "");
  const std::string first = SaveAliasTextFile("[Object]\nlength=3");
  const std::string second = SaveAliasTextFile("x");
  EXPECT_NE(first, second) << "two saves in one millisecond keep both";
  EXPECT_EQ(fs::path(first).parent_path().string() + "/", GetAppFolder("Alias"));
  // The saved name is 17 characters plus 7 more for its extension.
  EXPECT_EQ(fs::path(first).filename().string().size(), 17u + 7u);
  EXPECT_EQ(ReadFileBytes(first), "[Object]\r\nlength=3\r\n");
}

TEST_F(ExplorerPageTest, FirstStartSeedsThePicturesFolderAsAnAliasListOnly) {
  TExplorerHistList hists;
  hists.Filename = GetExplorerFolder() + kExplorerHistFile;
  // The alias folder is not asked for (nor made) when it is not added.
  SeedExplorerHistory(hists, Folder("pics"), []() -> std::string {
    ADD_FAILURE() << "the alias folder asked for on a first start";
    return "";
  });
  // An empty history gets only the given folder, as esAlias.
  ASSERT_EQ(hists.Count(), 1);
  EXPECT_EQ(hists.GetHists(0)->FolderName, Folder("pics"));
  EXPECT_EQ(hists.GetHists(0)->Style, esAlias);
  // A later start after the kind was changed adds the alias folder.
  hists.GetHists(0)->Style = esPicture;
  SeedExplorerHistory(hists, Folder("pics"), [] { return GetAppFolder("Alias"); });
  ASSERT_EQ(hists.Count(), 2);
  // The alias folder goes on top, and seeding saves the history to its file.
  EXPECT_EQ(hists.GetHists(0)->FolderName, GetAppFolder("Alias"));
  TExplorerHistList saved;
  saved.Filename = hists.Filename;
  saved.LoadFromFile();
  EXPECT_EQ(saved.Count(), 2);
}

TEST_F(ExplorerPageTest, MovingAndDeletingHistoryEntries) {
  TExplorerHistList hists;
  hists.AddHist(Folder("pics"));
  hists.AddHist(Folder("songs"));
  // MoveExplorerHist returns the row's new index, or -1 when the move would leave the list: 0 by
  // -1 and 1 by +1 both fail, while 0 by +1 gives 1.
  EXPECT_EQ(MoveExplorerHist(hists, 0, -1), -1);
  EXPECT_EQ(MoveExplorerHist(hists, 1, 1), -1);
  EXPECT_EQ(MoveExplorerHist(hists, 0, 1), 1);
  // The history was songs then pics, so the move puts pics at 0.
  EXPECT_EQ(hists.GetHists(0)->FolderName, Folder("pics"));
  // DeleteExplorerHist returns the row to select after the delete, or -1 when nothing was deleted.
  EXPECT_EQ(DeleteExplorerHist(hists, 1), 0) << "the last row deleted: the new last one";
  EXPECT_EQ(DeleteExplorerHist(hists, 0), -1) << "the only entry stays";
  EXPECT_EQ(DeleteExplorerHist(hists, -1), -1);
  EXPECT_EQ(hists.Count(), 1);
}

TEST_F(ExplorerPageTest, ADropOpensTheFolderOrTheFilesFolderButNeverAnAliasFile) {
  std::ofstream(dir / "pics" / "x.object") << "x";
  struct Case {
    std::vector<std::string> paths;
    std::string folder;
  };
  // A folder opens itself; a file opens its parent with a trailing slash, and the first path
  // decides; an alias file, a missing path or no paths give an empty string.
  const std::vector<Case> cases = {
      {{Folder("pics")}, Folder("pics")},
      {{Folder("pics/a.png"), Folder("songs")}, Folder("pics") + "/"},
      {{Folder("pics/x.object")}, ""},
      {{Folder("missing")}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExplorerDropFolder(c.paths), c.folder) << (c.paths.empty() ? "" : c.paths[0]);
}

TEST_F(ExplorerPageTest, TheListPageMakesOneListPerFolderAndForgetsItWithItsHistoryEntry) {
  TExplorerListPage page(GetExplorerFolder());
  TExplorerHistItem hist;
  hist.FolderName = Folder("pics");
  hist.Style = esPicture;
  bool added = false;
  // Select adds a folder entry for a new folder, reports that through added, and returns the
  // entry.
  TExplorerFolderItem* item = page.Select(hist, added);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(added);
  // The entry's folder gets a trailing slash, and its list file name passes
  // IsExplorerListFileName.
  EXPECT_EQ(item->FolderName, Folder("pics") + "/");
  EXPECT_TRUE(IsExplorerListFileName(item->FileName));
  EXPECT_EQ(page.Select(hist, added), nullptr) << "the same folder and kind are shown already";
  EXPECT_FALSE(added);
  // The folder given with its trailing "/" is the same folder entry.
  hist.FolderName += "/";
  hist.Style = esSound;
  // The same folder with another kind returns the existing entry without adding one.
  EXPECT_EQ(page.Select(hist, added), item);
  EXPECT_FALSE(added);
  const std::string listFile = GetExplorerFolder() + item->FileName;
  std::ofstream(listFile) << "[0]\n";
  // DeleteHistItem removes the folder entry, deletes its list file and saves the folder list, so a
  // fresh page reads no folders.
  EXPECT_TRUE(page.DeleteHistItem(Folder("pics")));
  EXPECT_FALSE(fs::exists(listFile));
  TExplorerListPage reread(GetExplorerFolder());
  EXPECT_EQ(reread.Folders().Count(), 0);
  // With no entry left it returns false.
  EXPECT_FALSE(page.DeleteHistItem(Folder("pics")));
}

TEST_F(ExplorerPageTest, OnlyTimeStampListFilesAreDeleted) {
  TExplorerListPage page(GetExplorerFolder());
  TExplorerFolderItem* item = page.Folders().AddNew();
  item->FolderName = Folder("pics") + "/";
  item->FileName = "Folders.ini";
  page.Folders().SaveToFile();
  // The entry goes but the file stays, since Folders.ini is not a list file name.
  EXPECT_TRUE(page.DeleteHistItem(Folder("pics")));
  EXPECT_TRUE(fs::exists(GetExplorerFolder() + "Folders.ini")) << "not a list file name";
  EXPECT_EQ(page.Folders().Count(), 0);
  // Only exactly 17 digits followed by .Ini pass; 16 digits, a lower-case .ini, a letter or a path
  // part all fail.
  for (const char* name : {"20261214011804123.Ini", "2026121401180412.Ini", "20261214011804123.ini",
                           "a0261214011804123.Ini", "../20261214011804.Ini"})
    EXPECT_EQ(IsExplorerListFileName(name), std::string(name) == "20261214011804123.Ini") << name;
}

}  // namespace
