/*
 * Checks the folder history. DetectFolderStyle reads a folder's entries and picks a kind from
 * them. AddHist puts a folder on top with a freshly detected kind and caption, keeps at most ten
 * entries, drops missing folders once another folder is added, and saves the list file. MakeFolder
 * creates a folder in a temp folder holding empty files with the given names.
 */
#include "explorer/ExplorerHistList.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

std::string MakeFolder(const fs::path& parent, const std::string& name, const std::vector<std::string>& files) {
  const fs::path folder = parent / name;
  fs::create_directories(folder);
  for (const auto& file : files) Touch(folder / file);
  return PathToUtf8(folder);
}

struct TStyleCase {
  const char* Label;
  std::vector<std::string> Files;
  int32_t Style;
};

TEST(ExplorerHistList, DetectFolderStyleByTheOnlyKindFound) {
  // The kind is the single known kind among the names, compared without letter case; names of no
  // known kind, such as readme or b.txt, don't count, while two known kinds (pictures with a
  // sound, pictures with aliases) or none at all give esNormal.
  const std::vector<TStyleCase> cases = {
      {"empty", {}, esNormal},
      {"pictures and a name without extension", {"a.png", "b.png", "c.PNG", "readme"}, esPicture},
      {"pictures and a sound", {"a.png", "b.png", "c.png", "readme", "d.wav"}, esNormal},
      {"only alias files", {"a.object", "b.OBJECT"}, esAlias},
      {"only sounds of the wider table", {"a.ogg", "b.flac", "c.m4a", "d.aac"}, esSound},
      {"pictures of the wider table", {"a.webp", "b.tga"}, esPicture},
      {"pictures and other files", {"a.jpg", "b.txt", "c.psd"}, esPicture},
      {"only other files", {"a.txt", "b.doc"}, esNormal},
      {"pictures and aliases", {"a.jpg", "b.object"}, esNormal},
  };
  for (const auto& c : cases) {
    p2test::TempDir dir;
    EXPECT_EQ(TExplorerHistList::DetectFolderStyle(MakeFolder(dir.path(), "f", c.Files)), c.Style) << c.Label;
  }
}

TEST(ExplorerHistList, SubFolderNamesCountLikeFileNames) {
  p2test::TempDir dir;
  const std::string folder = MakeFolder(dir.path(), "f", {});
  // A sub-folder named album.png counts as a picture, just as a file would.
  fs::create_directory(fs::path(folder) / "album.png");
  EXPECT_EQ(TExplorerHistList::DetectFolderStyle(folder), esPicture);
}

TEST(ExplorerHistList, MissingFolderIsNormal) {
  p2test::TempDir dir;
  EXPECT_EQ(TExplorerHistList::DetectFolderStyle(PathToUtf8(dir / "missing")), esNormal);
}

TEST(ExplorerHistList, FifteenHundredPicturesStillGivePictures) {
  p2test::TempDir dir;
  std::vector<std::string> files;
  // 1500 names of one kind still give esPicture.
  for (int i = 0; i < 1500; ++i) files.push_back(std::to_string(i) + ".png");
  EXPECT_EQ(TExplorerHistList::DetectFolderStyle(MakeFolder(dir.path(), "f", files)), esPicture);
}

TEST(ExplorerHistList, AddHistMovesAKnownFolderToTheTopWithFreshDetectionAndCaption) {
  p2test::TempDir dir;
  const std::string a = MakeFolder(dir.path(), "a", {"x.png"});
  const std::string b = MakeFolder(dir.path(), "b", {});
  TExplorerHistList hist;
  // The caption set here is reset to the folder name when the folder is added again.
  hist.AddHist(a)->Name = "renamed";
  hist.AddHist(b);
  // The new sound makes folder a mixed, so the fresh detection gives esNormal.
  Touch(fs::path(a) / "y.wav");
  TExplorerHistItem* top = hist.AddHist(a);
  ASSERT_EQ(hist.Count(), 2);
  EXPECT_EQ(hist.GetHists(0), top);
  EXPECT_EQ(top->FolderName, a);
  EXPECT_EQ(top->Name, "a");
  EXPECT_EQ(top->Style, esNormal);
  EXPECT_EQ(hist.GetHists(1)->FolderName, b);
}

TEST(ExplorerHistList, EleventhFolderPushesOutTheOldest) {
  p2test::TempDir dir;
  TExplorerHistList hist;
  // Eleven adds with a cap of ten: f0, the oldest, falls off the end, and f10 is on top.
  for (int i = 0; i < 11; ++i) hist.AddHist(MakeFolder(dir.path(), "f" + std::to_string(i), {}));
  ASSERT_EQ(hist.Count(), 10);
  EXPECT_EQ(hist.GetHists(0)->Name, "f10");
  EXPECT_EQ(hist.GetHists(9)->Name, "f1");
  EXPECT_EQ(hist.IndexOfFolderName(PathToUtf8(dir / "f0")), -1);
}

TEST(ExplorerHistList, MissingFolderStaysOnTopUntilAnotherIsAdded) {
  p2test::TempDir dir;
  const std::string missing = PathToUtf8(dir / "missing");
  TExplorerHistList hist;
  hist.AddHist(MakeFolder(dir.path(), "a", {}));
  // A missing folder is still added on top, as esNormal.
  TExplorerHistItem* item = hist.AddHist(missing);
  EXPECT_EQ(item->Style, esNormal);
  EXPECT_EQ(hist.IndexOfFolderName(missing), 0);
  // Adding another folder drops missing ones, so only a and b remain.
  hist.AddHist(MakeFolder(dir.path(), "b", {}));
  EXPECT_EQ(hist.IndexOfFolderName(missing), -1);
  EXPECT_EQ(hist.Count(), 2);
}

TEST(ExplorerHistList, RootFolderHasAnEmptyCaption) {
  TExplorerHistList hist;
  // The last part of / is empty, so the caption is too.
  EXPECT_EQ(hist.AddHist("/")->Name, "");
  EXPECT_EQ(hist.GetHists(0)->FolderName, "/");
}

TEST(ExplorerHistList, LookupTrimsBlanksButKeepsLetterCaseAndTrailingSlash) {
  p2test::TempDir dir;
  const std::string lower = MakeFolder(dir.path(), "music", {});
  const std::string upper = MakeFolder(dir.path(), "Music", {});
  TExplorerHistList hist;
  hist.AddHist(lower);
  hist.AddHist(upper);
  // The same folder with a slash is a separate entry, so there are 3 entries in the order lower/,
  // Music, music.
  hist.AddHist(lower + "/");
  EXPECT_EQ(hist.Count(), 3);
  // Blanks around the name are trimmed before the compare.
  EXPECT_EQ(hist.IndexOfFolderName("  " + upper + " "), 1);
  EXPECT_EQ(hist.IndexOfFolderName(lower), 2);
  EXPECT_EQ(hist.IndexOfFolderName(lower + "/"), 0);
  // IndexOfStyle gives the first entry of that kind; all three folders are empty, so all are
  // esNormal.
  EXPECT_EQ(hist.IndexOfStyle(esPicture), -1);
  EXPECT_EQ(hist.IndexOfStyle(esNormal), 0);
}

TEST(ExplorerHistList, AddHistSavesTheFileAndDeleteHistDoesNot) {
  p2test::TempDir dir;
  const std::string a = MakeFolder(dir.path(), "a", {"1.object"});
  TExplorerHistList hist;
  hist.Filename = PathToUtf8(dir / "ExplorerHist.Ini");
  // AddHist writes the file at once; the reloaded entry keeps its path and esAlias, since the
  // folder holds only 1.object.
  hist.AddHist(a);
  TExplorerHistList loaded;
  loaded.Filename = hist.Filename;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.GetHists(0)->FolderName, a);
  EXPECT_EQ(loaded.GetHists(0)->Style, esAlias);

  // Indexes out of range are ignored.
  hist.DeleteHist(-1);
  hist.DeleteHist(1);
  EXPECT_EQ(hist.Count(), 1);
  hist.DeleteHist(0);
  EXPECT_EQ(hist.Count(), 0);
  // DeleteHist does not save, so the file still holds the one entry.
  loaded.LoadFromFile();
  EXPECT_EQ(loaded.Count(), 1);
  // After the last delete, GetHists throws std::out_of_range.
  EXPECT_THROW(hist.GetHists(0), std::out_of_range);
}

}  // namespace
