/*
 * Checks the explorer's per-folder entry lists and its folder list. It covers how AddFiles merges
 * a new listing into the saved entries, how names and extension scores are derived, and how a list
 * of one kind reads a file saved by another. It also pins the exact INI text each kind writes, the
 * folder listing order, and the list file names given to folder entries, which must stay plain
 * names inside the list folder. Lists are read and written through Filename, LoadFromFile and
 * SaveToFile.
 */
#include "explorer/ExplorerFileList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

using namespace p2;

namespace {

std::vector<std::string> Names(const TRTTIPersistentIniList<TExplorerFileSoundItem>& list) {
  std::vector<std::string> names;
  for (const auto& item : list) names.push_back(item->Name);
  return names;
}

// A list of kind L read from `file`.
template <class L>
L Loaded(const std::string& file) {
  L list;
  list.Filename = file;
  list.LoadFromFile();
  return list;
}

TEST(ExplorerFileList, AddFilesDropsMissingEntriesAndAppendsNewOnesWithDefaults) {
  TExplorerFileSoundList list;
  list.AddFiles({"/m/a.wav", "/m/b.wav", "/m/c.mp3"});
  ASSERT_EQ(list.Count(), 3);
  list.GetFiles(0)->Volume = 50;
  list.GetFiles(2)->Volume = 70;
  // b.wav renamed to d.wav
  list.AddFiles({"/m/a.wav", "/m/c.mp3", "/m/d.wav"});
  // Entries still listed keep their place and settings (a at 50, c at 70), the missing b is
  // dropped, and the new d is appended with the default volume 100.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(list.GetFiles(0)->Volume, 50);
  EXPECT_EQ(list.GetFiles(1)->Volume, 70);
  EXPECT_EQ(list.GetFiles(2)->Volume, 100);
  EXPECT_EQ(list.GetFiles(2)->FileName, "/m/d.wav");
}

TEST(ExplorerFileList, EveryKindListsEveryEntryAndNamesDropTheExtension) {
  TExplorerFilePictureList pictures;
  // Names drop the extension: photo.PNG gives photo, sub.folder gives sub, and .hidden, which is
  // all extension, gives an empty name.
  pictures.AddFiles({"/p/photo.PNG", "/p/notes.txt", "/p/sub.folder", "/p/plain", "/p/.hidden"});
  ASSERT_EQ(pictures.Count(), 5);
  EXPECT_EQ(pictures.GetFiles(0)->Name, "photo");
  EXPECT_EQ(pictures.GetFiles(2)->Name, "sub");
  EXPECT_EQ(pictures.GetFiles(3)->Name, "plain");
  EXPECT_EQ(pictures.GetFiles(4)->Name, "");
  // The picture list's score counts both paths, the .txt included.
  EXPECT_EQ(pictures.GetExtensionScore({"/p/a.png", "/p/b.txt"}), 2);
  // GetFiles checks its index and throws std::out_of_range past the end.
  EXPECT_THROW(pictures.GetFiles(5), std::out_of_range);
}

// The extension test the concrete lists override, seen through the base.
class TStrictSoundList : public TExplorerFileList<TExplorerFileSoundItem> {
 public:
  TStrictSoundList() { FExtensions = {".wav", ".mp3"}; }
};

TEST(ExplorerFileList, BaseExtensionTestIgnoresCase) {
  TStrictSoundList list;
  // Only x.WAV and y.mp3 count: the match ignores letter case, z.ogg is not in the set, and
  // /a.wav/noext has no extension in its last part.
  EXPECT_EQ(list.GetExtensionScore({"/a/x.WAV", "/a/y.mp3", "/a/z.ogg", "/a.wav/noext"}), 2);
  list.AddFiles({"/a/x.WAV", "/a/z.ogg"});
  // AddFiles keeps only matching entries, so z.ogg is dropped.
  EXPECT_EQ(list.Count(), 1);
}

TEST(ExplorerFileList, IndexOfFileNameFindsTheLastOfTwoEqualNames) {
  TExplorerFileNormalList list;
  list.AddNew()->FileName = "/x/a";
  list.AddNew()->FileName = "/x/b";
  list.AddNew()->FileName = "/x/a";
  // The later /x/a at index 2 is the one found, and the compare keeps letter case.
  EXPECT_EQ(list.IndexOfFileName("/x/a"), 2);
  EXPECT_EQ(list.IndexOfFileName("/x/A"), -1);
}

TEST(ExplorerFileList, ChangingTheKindKeepsNamesAndLosesThePictureSettings) {
  p2test::TempDir dir;
  const std::string file = PathToUtf8(dir / "20260101000000000.Ini");
  TExplorerFilePictureList pictures;
  pictures.Filename = file;
  pictures.AddFiles({"/p/a.png"});
  pictures.GetFiles(0)->X = 12.5;
  pictures.GetFiles(0)->Scale = 80;
  pictures.GetFiles(0)->Name = "Caption";
  // Saved with picture keys; the sound list below reads the same sections.
  pictures.SaveToFile();

  // Reading as sounds keeps FileName and Name and gives Volume its default of 100.
  auto sounds = Loaded<TExplorerFileSoundList>(file);
  ASSERT_EQ(sounds.Count(), 1);
  EXPECT_EQ(sounds.GetFiles(0)->Name, "Caption");
  EXPECT_EQ(sounds.GetFiles(0)->Volume, 100);
  // Saving as sounds writes only sound keys, so the picture values are gone from the file.
  sounds.SaveToFile();

  const auto again = Loaded<TExplorerFilePictureList>(file);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.GetFiles(0)->FileName, "/p/a.png");
  EXPECT_EQ(again.GetFiles(0)->Name, "Caption");
  // X and Scale come back as their defaults, 0 and 100.
  EXPECT_EQ(again.GetFiles(0)->X, 0);
  EXPECT_EQ(again.GetFiles(0)->Scale, 100);
}

TEST(ExplorerFileList, EntriesWriteTheirPropertiesInPublishedOrder) {
  TExplorerFilePictureList list;
  list.AddFiles({"/p/a.png"});
  // Each entry is an [index] section with its keys in a fixed order and CRLF line ends; unset
  // values show their defaults, such as Scale=100, Group=1 and FadeIn=2.
  EXPECT_EQ(list.SerializeToText(),
            "[0]\r\nFileName=/p/a.png\r\nName=a\r\nX=0\r\nY=0\r\nZ=0\r\nScale=100\r\nTransparent=0\r\n"
            "RotateX=0\r\nRotateY=0\r\nRotateZ=0\r\nBlendMode=通常\r\nAspectRatio=0\r\nGroup=1\r\n"
            "CenterX=0\r\nCenterY=0\r\nCenterZ=0\r\n");
  TExplorerFileSoundList sounds;
  sounds.AddFiles({"/s/a.wav"});
  EXPECT_EQ(sounds.SerializeToText(),
            "[0]\r\nFileName=/s/a.wav\r\nName=a\r\nVolume=100\r\nPan=0\r\nPlaySpeed=100\r\nPlayLoop=0\r\n"
            "Track=0\r\nFadeMode=0\r\nFadeIn=2\r\nFadeOut=2\r\n");
  TExplorerFileAliasList aliases;
  aliases.AddFiles({"/s/a.object"});
  // Alias entries write the same keys as sound entries.
  EXPECT_EQ(aliases.SerializeToText(), ReplaceAll(sounds.SerializeToText(), "a.wav", "a.object"));
}

TEST(ExplorerFolderEntries, ListingIsSortedAndHoldsSubFolders) {
  p2test::TempDir dir;
  for (const char* name : {"b.png", "a.txt", "C.wav"}) std::ofstream(dir / name) << "x";
  std::filesystem::create_directory(dir / "folder");
  const std::string folder = PathToUtf8(dir.path());
  // Entries are full paths sorted by byte value, so C.wav comes before a.txt, and sub-folders are
  // listed too.
  EXPECT_EQ(ListFolderEntries(folder),
            (std::vector<std::string>{folder + "/C.wav", folder + "/a.txt", folder + "/b.png", folder + "/folder"}));
  // A trailing slash gives the same listing, and a missing folder gives an empty one.
  EXPECT_EQ(ListFolderEntries(folder + "/"), ListFolderEntries(folder));
  EXPECT_TRUE(ListFolderEntries(folder + "/missing").empty());
}

TEST(ExplorerFolderList, NewFoldersGetDistinctTimeStampedListFiles) {
  p2test::TempDir dir;
  const std::string listFolder = PathToUtf8(dir.path());
  TExplorerFolderList folders;
  TExplorerFolderItem* first = folders.AddFolder("/home/u/Pictures", listFolder);
  TExplorerFolderItem* second = folders.AddFolder("/home/u/Sounds/", listFolder);
  // List file names are 17 digits followed by .Ini, and two folders added one after the other
  // still get different names.
  EXPECT_TRUE(std::regex_match(first->FileName, std::regex("[0-9]{17}\\.Ini")));
  EXPECT_NE(first->FileName, second->FileName);
  // Folder names are stored with a trailing slash, and Name is the last folder part.
  EXPECT_EQ(first->FolderName, "/home/u/Pictures/");
  EXPECT_EQ(first->Name, "Pictures");
  EXPECT_EQ(second->FolderName, "/home/u/Sounds/");
  EXPECT_EQ(folders.IndexOfFolderName("/home/u/Sounds/"), 1);
  // Folder lookup compares with letter case.
  EXPECT_EQ(folders.IndexOfFolderName("/home/u/sounds/"), -1);
  EXPECT_EQ(TExplorerFolderList::ListFilePath(*first, listFolder), listFolder + "/" + first->FileName);
}

TEST(ExplorerFolderList, ListFileNamesFromTheFileMustBePlainNames) {
  TExplorerFolderList folders;
  // A name read from the file that holds a parent part, an absolute path or .. gives an empty
  // path, so only plain names are joined to the list folder.
  folders.DeserializeFromText(
      "[0]\r\nFolderName=/a/\r\nName=a\r\nFileName=../../.bashrc\r\n"
      "[1]\r\nFolderName=/b/\r\nName=b\r\nFileName=/etc/passwd\r\n"
      "[2]\r\nFolderName=/c/\r\nName=c\r\nFileName=..\r\n"
      "[3]\r\nFolderName=/d/\r\nName=d\r\nFileName=20260101000000000.Ini\r\n");
  ASSERT_EQ(folders.Count(), 4);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(TExplorerFolderList::ListFilePath(*folders.GetFolders(i), "/data/Explorer/"), "") << i;
  EXPECT_EQ(TExplorerFolderList::ListFilePath(*folders.GetFolders(3), "/data/Explorer/"),
            "/data/Explorer/20260101000000000.Ini");
}

TEST(ExplorerFolderList, ExplorerFolderLiesInTheDataFolder) {
  p2test::TempDir docs;
  // The documents folder comes from XDG_DOCUMENTS_DIR, and the explorer folder lies under the app
  // root there, returned with a trailing slash.
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  SetAppFolderRoot("Pelmora2");
  EXPECT_EQ(GetExplorerFolder(), PathToUtf8(docs / "Pelmora2" / "Explorer") + "/");
  // GetExplorerFolder creates the folder as well.
  EXPECT_TRUE(std::filesystem::is_directory(docs / "Pelmora2" / "Explorer"));
}

}  // namespace
