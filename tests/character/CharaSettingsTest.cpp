/*
 * Tests the character settings types: the default values of a setup, indexed access to its eye and
 * mouth levels, the section text it writes and reads, copying between setups, and the lists that
 * keep setups, faces and characters in .Ini files under the app folders. The CharaFiles fixture
 * redirects the documents folder to a temporary one before setting the app folder root. As a
 * result the per-character names from GetCharaFileName, GetFaceFileName, GetElementFileName and
 * GetDressFileName point inside that folder. FilledSetup sets a value in every sub-object and
 * ExpectSameSetup compares fields from each, so a round trip that drops a section shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/FaceList.h"
#include "character/PSDImageElementList.h"
#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

using namespace p2;
using p2test::TempDir;

namespace {

class CharaFiles : public ::testing::Test {
 protected:
  TempDir Docs;
  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", Docs.path().c_str(), 1);
    SetAppFolderRoot("Pelmora2");
  }
  static void Write(const std::string& file, const std::string& text) { WriteFileAtomic(PathFromUtf8(file), text); }
  static bool Exists(const std::string& file) { return fs::exists(PathFromUtf8(file)); }
};

// Gives every sub-object of the setup a non-default value; returning the reference lets a caller
// use it inline, as in FilledSetup(*list.AddNew()).
TCharaPSDItem& FilledSetup(TCharaPSDItem& item) {
  item.Name = "立ち絵";
  item.FileName = "/pics/a.psd";
  item.ThumbnailX = 12;
  item.Base().PSDFile = "/pics/a.psd";
  item.Base().X = 10.5;
  item.Base().Scale = 80;
  item.Base().BlendMode = "加算";
  item.Base().Inversion = 2;
  item.Base().FaceStyle = 1;
  item.EyeSyncBlink().SetEyes(5, 7);
  item.EyeSyncBlink().EyeInterval = 3;
  item.LipSyncTalk().SetMouths(1, 4);
  item.LipSyncSong().SetMouths(6, 9);
  item.Dress().LayerStr = "a=1,b=0";
  return item;
}

// Compares a sample of fields from each sub-object rather than every field, which is enough to
// tell whether a section was saved, loaded or copied.
void ExpectSameSetup(const TCharaPSDItem& a, const TCharaPSDItem& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.FileName, b.FileName);
  EXPECT_EQ(a.ThumbnailX, b.ThumbnailX);
  EXPECT_EQ(a.Base().PSDFile, b.Base().PSDFile);
  EXPECT_DOUBLE_EQ(a.Base().X, b.Base().X);
  EXPECT_DOUBLE_EQ(a.Base().Scale, b.Base().Scale);
  EXPECT_EQ(a.Base().BlendMode, b.Base().BlendMode);
  EXPECT_EQ(a.Base().Inversion, b.Base().Inversion);
  EXPECT_EQ(a.Base().FaceStyle, b.Base().FaceStyle);
  EXPECT_EQ(a.EyeSyncBlink().Eye5, b.EyeSyncBlink().Eye5);
  EXPECT_DOUBLE_EQ(a.EyeSyncBlink().EyeInterval, b.EyeSyncBlink().EyeInterval);
  EXPECT_EQ(a.LipSyncTalk().Mouth1, b.LipSyncTalk().Mouth1);
  EXPECT_EQ(a.LipSyncSong().MouthN, b.LipSyncSong().MouthN);
  EXPECT_EQ(a.Dress().LayerStr, b.Dress().LayerStr);
}

}  // namespace

// Values a new setup starts with; MissingSectionsKeepDefaults expects the same numbers to survive
// a load that lacks those sections.
TEST(CharaSettings, Defaults) {
  const TCharaPSDItem item;
  EXPECT_DOUBLE_EQ(item.EyeSyncBlink().EyeInterval, 4.0);
  EXPECT_DOUBLE_EQ(item.EyeSyncBlink().EyeSpeed, 0.25);
  EXPECT_DOUBLE_EQ(item.LipSyncTalk().MouthInterval, 1.0);
  EXPECT_DOUBLE_EQ(item.LipSyncTalk().MouthSpeed, 0.5);
  EXPECT_DOUBLE_EQ(item.LipSyncSong().MouthSpeed, 0.5);
  EXPECT_DOUBLE_EQ(item.Base().Scale, 100);
  EXPECT_DOUBLE_EQ(item.Base().Volume, 100);
  EXPECT_EQ(item.Base().BlendMode, "通常");
  EXPECT_EQ(item.Base().Inversion, 0);
  EXPECT_EQ(item.Dress().LayerStr, "");
  EXPECT_EQ(TCharaFaceItem().Name, "新しい表情");
}

// Level numbers map onto named fields: for the song, 1 is MouthA and 6 is MouthN; for the eyes, 0
// is Eye0; for talk, 5 is Mouth5. Numbers outside a range, such as 7 or -1 for the song and 6 for
// the eyes, read as 0 and are ignored when set.
TEST(CharaSettings, IndexedLevels) {
  TPSDLipSyncSongItem song;
  song.MouthN = 8;
  EXPECT_EQ(song.GetMouths(6), 8);
  EXPECT_EQ(song.GetMouths(7), 0);
  EXPECT_EQ(song.GetMouths(-1), 0);
  song.SetMouths(1, 3);
  // Out of range, so MouthA keeps the 3 set just above.
  song.SetMouths(7, 5);
  EXPECT_EQ(song.MouthA, 3);

  TPSDEyeSyncBlinkItem eye;
  eye.SetEyes(0, 2);
  eye.SetEyes(6, 9);
  EXPECT_EQ(eye.Eye0, 2);
  EXPECT_EQ(eye.GetEyes(6), 0);

  TPSDLipSyncTalkItem talk;
  talk.SetMouths(5, 4);
  EXPECT_EQ(talk.Mouth5, 4);
  EXPECT_EQ(talk.GetMouths(5), 4);
}

// The root section starts with FileName and then Name, and the sections follow in a fixed order
// that ends with Dress.
TEST(CharaSettings, SetupSectionsInOrder) {
  TCharaPSDItem item;
  FilledSetup(item);
  TStrings lines;
  item.SaveToStrings(lines);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{Root}");
  EXPECT_EQ(lines[1], "FileName=/pics/a.psd");
  EXPECT_EQ(lines[2], "Name=立ち絵");
  std::vector<std::string> headers;
  for (const auto& line : lines)
    if (line.front() == '{') headers.push_back(line);
  EXPECT_EQ(headers, (std::vector<std::string>{"{Root}", "{Base}", "{EyeSyncBlink}", "{LipSyncTalk}", "{LipSyncSong}",
                                               "{Dress}"}));
  // Dress comes last and its value is escaped: a=1,b=0 is written with each = as &e and each , as
  // &c.
  EXPECT_EQ(lines.back(), "LayerStr=a&e1&cb&e0");
  const auto base = std::find(lines.begin(), lines.end(), "{Base}");
  // Base starts with PSDFile, and 10.5 is written as 10.5 with no padding zeros.
  EXPECT_EQ(*(base + 1), "PSDFile=/pics/a.psd");
  EXPECT_EQ(*(base + 2), "X=10.5");
}

// Assigning a full setup copies every sub-object. Assigning a ThumbnailScaleItem copies only the
// fields that type has, so the Dress value from the earlier copy stays.
TEST(CharaSettings, AssignCopiesEverySubObject) {
  TCharaPSDItem source, copy;
  FilledSetup(source);
  copy.Assign(source);
  ExpectSameSetup(source, copy);

  ThumbnailScaleItem plain;
  plain.Name = "only name";
  copy.Assign(plain);
  EXPECT_EQ(copy.Name, "only name");
  EXPECT_EQ(copy.Dress().LayerStr, "a=1,b=0");
}

// Section names are matched without regard to case, unknown keys are skipped, and sections absent
// from the text keep their defaults.
TEST(CharaSettings, MissingSectionsKeepDefaults) {
  TCharaPSDItem item;
  item.LoadFromStrings({"{root}", "Name=x", "{eyesyncblink}", "Eye1=3", "Unknown=5"});
  EXPECT_EQ(item.Name, "x");
  EXPECT_EQ(item.EyeSyncBlink().Eye1, 3);
  EXPECT_DOUBLE_EQ(item.Base().Scale, 100);
  EXPECT_DOUBLE_EQ(item.Base().Volume, 100);
  EXPECT_EQ(item.Base().BlendMode, "通常");
  EXPECT_EQ(item.Dress().LayerStr, "");
}

// The saved file starts with the UTF-8 signature byte 0xEF, and reading it back gives the same two
// setups.
TEST_F(CharaFiles, SetupListRoundTrip) {
  TCharaPSDList list;
  list.Filename = GetAppFolder("Chara") + "a.Ini";
  FilledSetup(*list.AddNew());
  list.AddNew()->Name = "二つ目";
  list.SaveToFile();

  const auto bytes = ReadFileBytes(PathFromUtf8(list.Filename));
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xEF);

  TCharaPSDList loaded;
  loaded.Filename = list.Filename;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 2);
  ExpectSameSetup(*list.GetPSDs(0), *loaded.GetPSDs(0));
  EXPECT_EQ(loaded.GetPSDs(1)->Name, "二つ目");
  // GetPSDs checks its index and throws out_of_range past the last item.
  EXPECT_THROW(loaded.GetPSDs(2), std::out_of_range);

  // Loading does not empty the list first.
  loaded.LoadFromFile();
  // The 2 items already loaded plus 2 more.
  EXPECT_EQ(loaded.Count(), 4);
}

// A caller that holds the list base still reads and writes the list's own file format.
TEST_F(CharaFiles, SetupListSavedAndLoadedThroughTheListBase) {
  TCharaPSDList list;
  list.Filename = GetAppFolder("Chara") + "base.Ini";
  FilledSetup(*list.AddNew());
  // Saving through a const base reference must still write the setup list's own sections, which
  // the derived LoadFromFile below reads back.
  static_cast<const TRTTIPersistentIniListBase&>(list).SaveToFile();
  TCharaPSDList loaded;
  loaded.Filename = list.Filename;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 1);
  ExpectSameSetup(*list.GetPSDs(0), *loaded.GetPSDs(0));

  list.SaveToFile();
  TCharaPSDList throughBase;
  throughBase.Filename = list.Filename;
  // The reverse direction: a file written by the list itself, loaded through the base reference.
  static_cast<TRTTIPersistentIniListBase&>(throughBase).LoadFromFile();
  ASSERT_EQ(throughBase.Count(), 1);
  ExpectSameSetup(*list.GetPSDs(0), *throughBase.GetPSDs(0));
}

// The same two-way check for the element list, including a part's name and its ElementPartIndex.
TEST_F(CharaFiles, ElementListSavedAndLoadedThroughTheListBase) {
  TPSDElementList list;
  list.Filename = GetAppFolder("Element") + "base.Ini";
  TPSDElementItem* element = list.AddNew();
  element->FName = "口";
  element->Parts().AddNew()->FName = "あ";
  element->Parts()[0]->FElementPartIndex = 4;
  static_cast<const TRTTIPersistentIniListBase&>(list).SaveToFile();
  TPSDElementList loaded;
  loaded.Filename = list.Filename;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded[0]->FName, "口");
  ASSERT_EQ(loaded[0]->Parts().Count(), 1);
  EXPECT_EQ(loaded[0]->Parts()[0]->FElementPartIndex, 4);

  list.SaveToFile();
  TPSDElementList throughBase;
  throughBase.Filename = list.Filename;
  static_cast<TRTTIPersistentIniListBase&>(throughBase).LoadFromFile();
  ASSERT_EQ(throughBase.Count(), 1);
  EXPECT_EQ(throughBase[0]->FName, "口");
  ASSERT_EQ(throughBase[0]->Parts().Count(), 1);
  EXPECT_EQ(throughBase[0]->Parts()[0]->FName, "あ");
}

// Items are read from [0] upward until a number is missing, so [3] after [1] is never reached. A
// missing file yields an empty list without throwing.
TEST_F(CharaFiles, SetupListStopsAtFirstMissingSection) {
  const std::string file = GetAppFolder("Chara") + "gap.Ini";
  Write(file, "[0]\r\n{Root}\r\nName=a\r\n[1]\r\n{Root}\r\nName=b\r\n[3]\r\n{Root}\r\nName=d\r\n");
  TCharaPSDList list;
  list.Filename = file;
  list.LoadFromFile();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetPSDs(1)->Name, "b");

  TCharaPSDList missing;
  missing.Filename = GetAppFolder("Chara") + "none.Ini";
  missing.LoadFromFile();
  EXPECT_EQ(missing.Count(), 0);
}

// A setup saved to a file of its own leaves out the Dress section, so loading it keeps Dress at
// its default even though the source had a value.
TEST_F(CharaFiles, OwnSetupFileLeavesCostumeOut) {
  TCharaPSDItem item;
  FilledSetup(item);
  item.Filename = GetAppFolder("Chara") + "single.Ini";
  item.SaveToFile();
  TStrings lines;
  ASSERT_TRUE(TryLoadText(lines, PathFromUtf8(item.Filename)));
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "{Dress}"), lines.end());

  TCharaPSDItem loaded;
  loaded.Filename = item.Filename;
  ASSERT_TRUE(loaded.LoadFromFile());
  EXPECT_EQ(loaded.Base().Inversion, 2);
  EXPECT_EQ(loaded.LipSyncSong().MouthN, 9);
  EXPECT_EQ(loaded.Dress().LayerStr, "");
}

// The four file names are the PSD's base name plus .Ini, each in its own app folder. Both
// backslash and slash separate folders, only the last extension is removed (a.b.psd gives a.b),
// and a path ending in a separator has an empty base name.
TEST_F(CharaFiles, FileNamesFromThePsdBaseName) {
  TCharaItem chara;
  chara.FileName = "C:\\絵\\ずんだ.psd";
  EXPECT_EQ(chara.GetCharaFileName(), GetAppFolder("Chara") + "ずんだ.Ini");
  EXPECT_EQ(chara.GetFaceFileName(), GetAppFolder("Face") + "ずんだ.Ini");
  EXPECT_EQ(chara.GetElementFileName(), GetAppFolder("Element") + "ずんだ.Ini");
  EXPECT_EQ(chara.GetDressFileName(), GetAppFolder("Dress") + "ずんだ.Ini");
  chara.FileName = "/home/u/a.b.psd";
  EXPECT_EQ(chara.BaseName(), "a.b");
  chara.FileName = "/home/u/";
  EXPECT_EQ(chara.BaseName(), "");
}

// LoadCharaPSD and LoadCharaFace read the files derived from the character's PSD name and replace
// the list's contents. The item added before loading is gone, and a character with no face file
// leaves the face list empty.
TEST_F(CharaFiles, LoadsSetupsAndFacesOfACharacter) {
  TCharaItem chara;
  chara.FileName = "/pics/b.psd";
  TCharaPSDList setups;
  setups.Filename = chara.GetCharaFileName();
  setups.AddNew()->Name = "s";
  setups.SaveToFile();

  TCharaFaceList faces;
  faces.Filename = chara.GetFaceFileName();
  TCharaFaceItem* face = faces.AddNew();
  face->Name = "笑顔";
  TListViewFacePart* part = face->Faces.AddNew();
  part->Element = "目";
  part->Part = "にっこり";
  faces.SaveToFile();

  TCharaPSDList loadedSetups;
  loadedSetups.AddNew();
  chara.LoadCharaPSD(loadedSetups);
  ASSERT_EQ(loadedSetups.Count(), 1);
  EXPECT_EQ(loadedSetups.GetPSDs(0)->Name, "s");

  TCharaFaceList loadedFaces;
  chara.LoadCharaFace(loadedFaces);
  ASSERT_EQ(loadedFaces.Count(), 1);
  EXPECT_EQ(loadedFaces.GetFaces(0)->Name, "笑顔");
  ASSERT_EQ(loadedFaces.GetFaces(0)->Faces.Count(), 1);
  EXPECT_EQ(loadedFaces.GetFaces(0)->Faces.IndexOfElement("目"), 0);
  EXPECT_EQ(loadedFaces.GetFaces(0)->Faces[0]->Part, "にっこり");
  EXPECT_THROW(loadedFaces.GetFaces(1), std::out_of_range);

  TCharaItem other;
  other.FileName = "/pics/none.psd";
  other.LoadCharaFace(loadedFaces);
  EXPECT_EQ(loadedFaces.Count(), 0);
}

// DeleteFileData removes exactly the four files of its own character, and the neighbour's files
// stay. A second call with nothing left does not throw. A character with no base name does not
// remove the bare .Ini that its empty name would map to.
TEST_F(CharaFiles, DeleteFileDataRemovesEveryFileOfTheCharacter) {
  TCharaItem chara, neighbour;
  chara.FileName = "/pics/c.psd";
  neighbour.FileName = "/pics/d.psd";
  for (const auto* item : {&chara, &neighbour})
    for (const auto& file :
         {item->GetCharaFileName(), item->GetFaceFileName(), item->GetDressFileName(), item->GetElementFileName()})
      Write(file, "[0]\r\n");
  // The file that an empty base name maps to in the Chara folder.
  Write(GetAppFolder("Chara") + ".Ini", "keep");

  chara.DeleteFileData();
  EXPECT_FALSE(Exists(chara.GetCharaFileName()));
  EXPECT_FALSE(Exists(chara.GetFaceFileName()));
  EXPECT_FALSE(Exists(chara.GetDressFileName()));
  EXPECT_FALSE(Exists(chara.GetElementFileName()));
  EXPECT_TRUE(Exists(neighbour.GetCharaFileName()));
  EXPECT_TRUE(Exists(neighbour.GetElementFileName()));

  chara.DeleteFileData();  // nothing left to delete

  TCharaItem nameless;
  nameless.FileName = "/pics/";
  nameless.DeleteFileData();
  EXPECT_TRUE(Exists(GetAppFolder("Chara") + ".Ini"));
}

// Searches from the end for an exact, case-sensitive match and returns -1 when there is none.
TEST(CharaList, IndexOfFileNameFindsTheLastExactMatch) {
  TCharaList list;
  list.AddNew()->FileName = "/a.psd";
  list.AddNew()->FileName = "/b.psd";
  list.AddNew()->FileName = "/a.psd";
  EXPECT_EQ(list.IndexOfFileName("/a.psd"), 2);
  EXPECT_EQ(list.IndexOfFileName("/A.psd"), -1);
  EXPECT_EQ(list.IndexOfFileName("/b.psd"), 1);
  EXPECT_THROW(list.GetPSDs(3), std::out_of_range);
}

// A character list entry keeps its name and thumbnail scale through save and load.
TEST_F(CharaFiles, CharacterListRoundTrip) {
  TCharaList list;
  list.Filename = GetAppFolder("PSD") + "PSDList.Ini";
  TCharaItem* item = list.AddNew();
  item->FileName = "/x.psd";
  item->Name = "エックス";
  item->ThumbnailScale = 50;
  list.SaveToFile();
  TCharaList loaded;
  loaded.Filename = list.Filename;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.GetPSDs(0)->Name, "エックス");
  EXPECT_EQ(loaded.GetPSDs(0)->ThumbnailScale, 50);
}
