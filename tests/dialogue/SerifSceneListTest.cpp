/*
 * Tests the dialogue data model: splitting a message's text into speaker and voice, moving its
 * single line break, deleting its files, matching cast keywords, and saving and loading scene,
 * cast, config and project files. The scene tests build a list through TwoScenes and save it with
 * one of two writers, the nested Root format or the older item list. They then load it into a
 * fresh list with the same Filename and compare its fields and raw bytes. The project tests copy
 * set-up files between project folders and check that paths leaving the folder, or passing through
 * a directory link, are neither written nor read.
 */
#include "dialogue/SerifSceneList.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "dialogue/SerifCharaList.h"
#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"

using namespace p2;
using p2test::TempDir;

// Each case starts with Chara "before". Text without the full-width ＞ leaves Chara as it was and
// puts the whole text into Voice. Only one trailing CRLF is dropped, so "ただの行\r\n\r\n" gives Voice
// "ただの行\r\n". Text with several ＞ splits at the first one only.
TEST(SerifMessage, TextSplitsAtTheFirstFullWidthGreaterSign) {
  struct Case {
    const char* text;
    const char* chara;
    const char* voice;
  } cases[] = {
      {"ずっと＞こんにちは\r\n", "ずっと", "こんにちは"},
      {"甲＞乙＞丙", "甲", "乙＞丙"},
      {"half>width", "before", "half>width"},
      {"ただの行\r\n\r\n", "before", "ただの行\r\n"},
  };
  for (const auto& c : cases) {
    TSerifSceneMsgItem msg;
    msg.Chara = "before";
    msg.SetText(c.text);
    EXPECT_EQ(msg.Chara, c.chara) << c.text;
    EXPECT_EQ(msg.Voice, c.voice) << c.text;
    // GetText must return the input byte for byte, which rejoining Chara, ＞ and Voice would not
    // give in the first, third and fourth cases.
    EXPECT_EQ(msg.GetText(), c.text);
  }
}

// SetLinePosition drops every CRLF pair, then puts one CRLF after that many characters, not bytes.
// For example, index 3 in "あいうえお" breaks after う. Index 0, or an index at or past the length,
// leaves no break. The "a\r\r\n\nb" case shows the removal is a single pass.
TEST(SerifMessage, LinePositionTable) {
  struct Case {
    const char* voice;
    int index;
    const char* expected;
  } cases[] = {
      {"あいうえお", 3, "あいう\r\nえお"},
      {"あいうえお", 5, "あいうえお"},
      {"あいうえお", 9, "あいうえお"},
      {"あい\r\nうえお", 0, "あいうえお"},
      {"あい\r\nうえお", 1, "あ\r\nいうえお"},
      {"a\nb\rc", 0, "a\nb\rc"},    // lone breaks stay
      {"a\r\r\n\nb", 0, "a\r\nb"},  // a removal brings a new pair together, which stays
      {"", 3, ""},
  };
  for (const auto& c : cases) {
    TSerifSceneMsgItem msg;
    msg.Voice = c.voice;
    msg.SetLinePosition(c.index);
    EXPECT_EQ(msg.Voice, c.expected) << c.voice << " @" << c.index;
  }
}

// The first call uses names that climb out of the project folder with "../", and outside.txt must
// survive it. The second call passes plain names and a folder ending in "/", and both files are
// deleted.
TEST(SerifMessage, DeleteItemFileRemovesOnlyPlainNamesInTheProject) {
  TempDir dir;
  WriteFileAtomic(dir / "a.wav", "w");
  WriteFileAtomic(dir / "a.txt", "t");
  WriteFileAtomic(dir / "outside.txt", "keep");
  std::filesystem::create_directories(dir / "project");
  TSerifSceneMsgItem msg;
  msg.FileNameWave = "../a.wav";
  msg.FileNameText = "../outside.txt";
  msg.DeleteItemFile((dir / "project").string() + "/");
  EXPECT_TRUE(std::filesystem::exists(dir / "outside.txt"));
  msg.FileNameWave = "a.wav";
  msg.FileNameText = "a.txt";
  msg.DeleteItemFile(dir.path().string() + "/");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
}

// Matching ignores ASCII blanks and the escaped-byte blank in the second key, and folds ASCII
// case. Editing Keyword after AddChara does not make "edited" match. A miss gives -1, and an index
// past the end throws std::out_of_range.
TEST(SerifCast, MatchingIgnoresBlanksAndAsciiCaseOnly) {
  TSerifCharaList cast;
  cast.AddChara("Ai Chan");
  cast.AddChara("ＡＢＣ");
  cast.GetCharas(0)->Keyword = "edited";
  EXPECT_EQ(cast.indexOfKeyword("aichan"), 0);
  EXPECT_EQ(cast.indexOfKeyword("ai\xE3\x80\x80"
                                "chan"),
            0);
  EXPECT_EQ(cast.indexOfKeyword("edited"), -1);
  EXPECT_EQ(cast.indexOfKeyword("ＡＢＣ"), 1);
  EXPECT_EQ(cast.indexOfKeyword("ａｂｃ"), -1);  // full-width letters keep their case
  EXPECT_EQ(cast.GetCharas(1)->LayerWave, 1);
  EXPECT_THROW(cast.GetCharas(2), std::out_of_range);
}

namespace {

// Builds two scenes of two messages each, all at the default version. Each scene name ends in a
// blank so that the load tests can see it dropped. Voice holds a CRLF, a comma, an equals sign and
// an ampersand, which a line-based key=value file must carry through. IsOutput is true only for
// the second message of each scene.
TSerifSceneList TwoScenes(const std::string& file) {
  TSerifSceneList scenes;
  scenes.Filename = file;
  for (int s = 0; s < 2; ++s) {
    TSerifSceneItem* scene = scenes.AddNew();
    scene->Name = "scene " + std::to_string(s) + " ";
    for (int m = 0; m < 2; ++m) {
      TSerifSceneMsgItem* msg = scene->Msgs().AddNew();
      msg->Chara = "話者";
      msg->Voice = "一行目\r\n二行目,=&";
      msg->Index = m;
      msg->WaveLength = 1.25;
      msg->IsOutput = m == 1;
      msg->FileNameWave = "x.wav";
    }
  }
  return scenes;
}

}  // namespace

// SaveToFile writes the nested form, and loading it sets Version to 1 while the messages still
// come back through Msgs().
TEST(SerifScenes, NestedFormatRoundTrip) {
  TempDir dir;
  const std::string file = (dir / "Scene.ini").string();
  TwoScenes(file).SaveToFile();

  TSerifSceneList loaded;
  loaded.Filename = file;
  loaded.LoadFromFile();
  EXPECT_EQ(loaded.Version, 1);
  ASSERT_EQ(loaded.Count(), 2);
  const TSerifSceneItem* scene = loaded.GetScenes(1);
  EXPECT_EQ(scene->Name, "scene 1");  // trailing blanks are lost in section files
  ASSERT_EQ(scene->Msgs().Count(), 2);
  EXPECT_EQ(scene->Msgs()[0]->Voice, "一行目\r\n二行目,=&");
  EXPECT_EQ(scene->Msgs()[1]->WaveLength, 1.25);
  EXPECT_TRUE(scene->Msgs()[1]->IsOutput);
  EXPECT_EQ(scene->GetMsgsStr(), "");  // version 1 scenes carry no message text

  // Version 0 scenes are written with their messages in MsgsStr as well.
  const std::string bytes = ReadFileBytes(file);
  EXPECT_NE(bytes.find("\r\nMsgsStr=[0]"), std::string::npos);
  // The file starts with the UTF-8 byte order mark and "[Root]", and the blank after "scene 0" is
  // written out. So the trailing blank is lost on reading, not on writing.
  EXPECT_TRUE(bytes.rfind("\xEF\xBB\xBF[Root]\r\n[0]\r\n{Root}\r\nName=scene 0 \r\n", 0) == 0);
}

// The qualified base-class call writes the older item-list form. Loading it yields Version 0 with
// every message intact. Saving again through the list's own SaveToFile turns the file into the
// nested form with a Root section, and that file loads back with its messages.
TEST(SerifScenes, ListFormatIsReadAndSavedNested) {
  TempDir dir;
  const std::string file = (dir / "Scene.ini").string();
  TSerifSceneList original = TwoScenes(file);
  original.TRTTIPersistentIniListBase::SaveToFile();  // the older item-list form

  TSerifSceneList loaded;
  loaded.Filename = file;
  loaded.LoadFromFile();
  EXPECT_EQ(loaded.Version, 0);
  ASSERT_EQ(loaded.Count(), 2);
  ASSERT_EQ(loaded.GetScenes(0)->Msgs().Count(), 2);
  EXPECT_EQ(loaded.GetScenes(0)->Msgs()[0]->Voice, "一行目\r\n二行目,=&");

  loaded.SaveToFile();
  TSectionFileManager sections;
  sections.LoadFromFile(file);
  EXPECT_NE(sections.FindSection("Root"), nullptr);
  TSerifSceneList again;
  again.Filename = file;
  again.LoadFromFile();
  EXPECT_EQ(again.GetScenes(1)->Msgs().Count(), 2);
}

// Unlike the qualified call in the previous test, calling through a base-class reference still
// runs the list's nested writer and reader. This holds for both saving and loading.
TEST(SerifScenes, TheListBaseSavesAndLoadsTheSceneFile) {
  TempDir dir;
  const std::string file = (dir / "Scene.ini").string();
  TSerifSceneList scenes = TwoScenes(file);
  static_cast<const TRTTIPersistentIniListBase&>(scenes).SaveToFile();
  TSectionFileManager sections;
  sections.LoadFromFile(file);
  EXPECT_NE(sections.FindSection("Root"), nullptr);  // the nested format, not the item list

  TSerifSceneList loaded;
  loaded.Filename = file;
  static_cast<TRTTIPersistentIniListBase&>(loaded).LoadFromFile();
  EXPECT_EQ(loaded.Version, 1);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.GetScenes(1)->Msgs().Count(), 2);
}

// Scene [0] holds messages {0} and {1} but no {Root}, so its Name stays empty. There is no [1], so
// reading stops there, and scene [2] with "Name=lost" is never reached. Loading a missing file
// afterwards empties the list rather than keeping the earlier scene.
TEST(SerifScenes, NestedReadingStopsAtGapsAndToleratesMissingRoot) {
  TempDir dir;
  const std::string file = (dir / "Scene.ini").string();
  SaveLinesUtf8(file, {"[Root]", "[0]", "{0}", "Voice=a", "{1}", "Voice=b", "[2]", "{Root}", "Name=lost"});
  TSerifSceneList loaded;
  loaded.Filename = file;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.GetScenes(0)->Name, "");
  EXPECT_EQ(loaded.GetScenes(0)->Msgs().Count(), 2);

  loaded.Filename = (dir / "missing.ini").string();
  loaded.LoadFromFile();
  EXPECT_EQ(loaded.Count(), 0);
}

// Scenes from TwoScenes are at version 0, so Assign copies their messages. After Version is set to
// 1, Assign copies only the fields such as Name, with its trailing blank kept because no file is
// involved.
TEST(SerifScenes, AssignCarriesMessagesOnlyFromVersionZero) {
  TempDir dir;
  TSerifSceneList scenes = TwoScenes((dir / "s.ini").string());
  TSerifSceneItem copy;
  copy.Assign(*scenes.GetScenes(0));
  EXPECT_EQ(copy.Msgs().Count(), 2);
  scenes.GetScenes(1)->Version = 1;
  TSerifSceneItem empty;
  empty.Assign(*scenes.GetScenes(1));
  EXPECT_EQ(empty.Msgs().Count(), 0);
  EXPECT_EQ(empty.Name, "scene 1 ");
}

// The cast file is UTF-8 with a byte order mark and CRLF lines. Keyword defaults to the name, and
// LayerSerif and LayerWave default to 0 and 1. Colours are written in decimal, so 0xE8F5FF appears
// as 15267327. Loading a missing config returns false but leaves the defaults, such as SecEnd
// 0.05, in place.
TEST(SerifFiles, CastAndConfigDefaultsAndRoundTrip) {
  TempDir dir;
  TSerifCharaList cast;
  cast.Filename = (dir / "Charas.ini").string();
  TSerifCharaItem* member = cast.AddChara("甲");
  member->ColorBack = 0xE8F5FF;
  member->Volume = 80.5;
  cast.SaveToFile();
  EXPECT_EQ(ReadFileBytes(dir / "Charas.ini"),
            "\xEF\xBB\xBF[0]\r\nName=甲\r\nKeyword=甲\r\nEmotion=\r\nLayerSerif=0\r\nLayerWave=1\r\n"
            "ColorFont=0\r\nColorBack=15267327\r\nVolume=80.5\r\nPan=0\r\n");

  TSerifConfigItem config;
  config.Filename = (dir / "Config.ini").string();
  EXPECT_FALSE(config.LoadFromFile());
  EXPECT_EQ(config.SecEnd, 0.05);
  config.EnterPos = 12;
  config.SaveToFile();
  TSerifConfigItem loaded;
  loaded.Filename = config.Filename;
  ASSERT_TRUE(loaded.LoadFromFile());
  EXPECT_EQ(loaded.EnterPos, 12);
  EXPECT_EQ(loaded.SecEnd, 0.05);
}

#include "dialogue/SerifProject.h"

// Each source file holds its own name, so the byte check shows the cast file was copied, not
// recreated. Scene and other files such as x.wav stay behind. A FolderName of "../escape" still
// makes ProjectCopy return true, but nothing is written beside the Serif folder.
TEST(SerifProjects, CopyTakesTheSetUpFilesButNotTheScenes) {
  TempDir dir;
  TSerifProjectList projects((dir / "Serif").string(), kSerifProjectFile);
  TSerifProjectItem* from = projects.ProjectAdd();
  from->ProjectName = "元";
  const std::string fromFolder = projects.GetAbsoluteFolderByIndex(0) + "/";
  for (const char* file : {kSerifCharasFile, kSerifConfigFile, kSerifSceneFile, "x.wav"})
    WriteFileAtomic(fromFolder + file, file);
  TSerifProjectItem* to = projects.InsertNew(1);
  to->FolderName = from->FolderName + "1";
  EXPECT_TRUE(projects.ProjectCopy(1, 0));
  const std::string toFolder = projects.GetAbsoluteFolderByIndex(1) + "/";
  EXPECT_EQ(ReadFileBytes(toFolder + kSerifCharasFile), kSerifCharasFile);
  EXPECT_TRUE(std::filesystem::exists(toFolder + kSerifConfigFile));
  EXPECT_FALSE(std::filesystem::exists(toFolder + kSerifWatchersFile));
  EXPECT_FALSE(std::filesystem::exists(toFolder + kSerifSceneFile));
  EXPECT_FALSE(std::filesystem::exists(toFolder + "x.wav"));

  to->FolderName = "../escape";
  EXPECT_TRUE(projects.ProjectCopy(1, 0));
  EXPECT_FALSE(std::filesystem::exists(dir / "escape"));
}

// The destination folder "linked" is a directory link pointing outside the data folder. The copy
// must put no cast file there.
TEST(SerifProjects, CopyNeverWritesThroughALinkedProjectFolder) {
  TempDir dir;
  TSerifProjectList projects((dir / "Serif").string(), kSerifProjectFile);
  projects.ProjectAdd();
  WriteFileAtomic(projects.GetAbsoluteFolderByIndex(0) + "/" + kSerifCharasFile, "cast");
  const std::filesystem::path outside = dir / "outside";
  std::filesystem::create_directory(outside);
  TSerifProjectItem* to = projects.InsertNew(1);
  to->FolderName = "linked";
  std::filesystem::create_directory_symlink(outside, dir / "Serif" / "linked");

  projects.ProjectCopy(1, 0);
  EXPECT_FALSE(std::filesystem::exists(outside / kSerifCharasFile));

  // A linked source is not read either.
  std::filesystem::path source = dir / "source";
  std::filesystem::create_directory(source);
  WriteFileAtomic(source / kSerifCharasFile, "secret");
  projects.Items(0)->FolderName = "linkedSource";
  std::filesystem::create_directory_symlink(source, dir / "Serif" / "linkedSource");
  to->FolderName = "fresh";
  projects.ProjectCopy(1, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "Serif" / "fresh" / kSerifCharasFile));
}
