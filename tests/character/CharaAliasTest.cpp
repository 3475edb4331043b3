/*
 * Checks the alias text produced by the character writers: the eye-blink, talk-mouth, song-mouth,
 * expression and PSD-view filters, the PSD object that chains them after its video effects, and
 * the costume and expression script objects. Each writer appends lines to a TAliasStringList
 * through SaveToAlias, and SaveToText renders them for comparison with Lines(...) or with the
 * Outline of headers and effect names. Filters read the settings they point to and leave those
 * settings unchanged. Most filters throw std::logic_error when their settings pointer is missing.
 * Tests that create writers first point XDG_DOCUMENTS_DIR at a temporary directory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "character/AliasManagerFilterEyeSyncBlink.h"
#include "character/AliasManagerFilterFace.h"
#include "character/AliasManagerFilterLipSyncSong.h"
#include "character/AliasManagerFilterLipSyncTalk.h"
#include "character/AliasManagerFilterPsd.h"
#include "character/AliasManagerObjectPsd.h"
#include "character/AliasManagerScriptDress.h"
#include "character/AliasManagerScriptFace.h"
#include "character/AliasOpeningLevels.h"
#include "character/CharaAliasKinds.h"
#include "common/CrLfLines.h"
#include "common/TempDir.h"
#include "editor/AliasManagerObjectList.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;
using p2test::Lines;

namespace {

// AddSectionObject followed by clearing FStrings leaves the list inside an object section but with
// no lines. A filter's output therefore starts at its own "[0.0]" header, with no "[0]" object
// header before it.
template <class T>
std::string TextOf(const T& item) {
  TAliasStringList s;
  s.AddSectionObject();  // filters belong to an object
  s.FStrings.clear();
  item.SaveToAlias(s);
  return s.SaveToText();
}

// The section headers and effect names of an alias text, in order.
std::vector<std::string> Outline(const std::string& text) {
  // rfind(prefix, 0) == 0 is a prefix test, so only lines that start with "[" or "effect.name="
  // are kept.
  std::vector<std::string> outline;
  for (const auto& line : SplitLines(text))
    if (line.rfind("[", 0) == 0 || line.rfind("effect.name=", 0) == 0) outline.push_back(line);
  return outline;
}

// Empty (zero) levels take a neighbouring chosen value. For example, {5,0,0,0,9} becomes
// {5,5,9,9,9}. An input that is all zeros or fully set comes back unchanged. A lone value in an
// end slot does not reach the opposite end: {5,0,0,0,0} keeps its last zero.
TEST(FillEmptyLayers, SpreadsChosenPartsOneLevelPerPass) {
  const struct {
    TOpeningLevels in, out;
  } cases[] = {
      {{5, 0, 0, 0, 0}, {5, 5, 5, 5, 0}}, {{0, 0, 0, 0, 9}, {0, 9, 9, 9, 9}}, {{5, 0, 0, 0, 9}, {5, 5, 9, 9, 9}},
      {{0, 0, 7, 0, 0}, {7, 7, 7, 7, 7}}, {{0, 6, 0, 8, 0}, {6, 6, 8, 8, 8}}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, {{3, 0, 0, 0, 3}, {3, 3, 3, 3, 3}}, {{0, 4, 0, 0, 0}, {4, 4, 4, 4, 4}},
  };
  // PrintToString names the failing input, since all cases share one loop.
  for (const auto& c : cases) EXPECT_EQ(FillEmptyLayers(c.in), c.out) << ::testing::PrintToString(c.in);
}

// Interval and speed are written with two decimals (3.456 becomes 3.46, 0.126 becomes 0.13). Eye0
// is written as stored. Eye1..Eye5, {5,0,0,0,9}, are filled to {5,5,9,9,9} in the text only.
TEST(CharaFilters, EyeBlinkWritesIntervalSpeedAndFilledLevels) {
  TPSDEyeSyncBlinkItem eye;
  eye.EyeInterval = 3.456;
  eye.EyeSpeed = 0.126;
  eye.Eye0 = 2;
  eye.Eye1 = 5;
  eye.Eye5 = 9;
  TAliasManagerFilterEyeSyncBlink filter;
  filter.EyeSyncBlink = &eye;
  EXPECT_EQ(TextOf(filter), Lines({"[0.0]", "effect.name=翠雲堂2 目パチ", "間隔（秒）=3.46", "速度（秒）=0.13",
                                   "無し=2", "閉じ=5", "ほぼ閉じ=5", "半開き=9", "ほぼ開き=9", "開き=9"}));
  EXPECT_EQ(eye.Eye2, 0) << "the settings themselves stay as they were";
}

// The stored layer 3 is written as 4, and the unset speed appears as 0.50. The mouth levels
// {12,0,0,0,0} fill to {12,12,12,12,0}, so the open level stays zero.
TEST(CharaFilters, TalkMouthFillsFromTheClosedLevelOnly) {
  TPSDLipSyncTalkItem talk;
  talk.Layer = 3;
  talk.Mouth1 = 12;
  TAliasManagerFilterLipSyncTalk filter;
  filter.LipSyncTalk = &talk;
  EXPECT_EQ(TextOf(filter), Lines({"[0.0]", "effect.name=翠雲堂2 口パク（トーク）", "参照レイヤー=4", "速度（秒）=0.50",
                                   "無し=0", "閉じ=12", "ほぼ閉じ=12", "半開き=12", "ほぼ開き=12", "開き=0"}));
  EXPECT_EQ(talk.Mouth2, 0);
}

// The song mouth writes each vowel exactly as stored, zeros included. The stored layer 7 appears
// as 8, and a speed of 1 as 1.00.
TEST(CharaFilters, SongMouthWritesEveryVowelWithoutFilling) {
  TPSDLipSyncSongItem song;
  song.Layer = 7;
  song.MouthSpeed = 1;
  song.MouthNon = 1;
  song.MouthU = 4;
  song.MouthN = 8;
  TAliasManagerFilterLipSyncSong filter;
  filter.LipSyncSong = &song;
  EXPECT_EQ(TextOf(filter), Lines({"[0.0]", "effect.name=翠雲堂2 口パク（ソング）", "参照レイヤー=8", "速度（秒）=1.00",
                                   "通常=1", "あ=0", "い=0", "う=4", "え=0", "お=0", "ん=8"}));
}

// The grid keeps "レイヤー N" as N - 1; the editor's filters count layers from 1.
TEST(CharaFilters, BothMouthsNameTheReferenceLayerAsTheEditorShowsIt) {
  // The written layer is always the stored one plus 1. -1 gives 0, and INT_MAX gives 2147483648,
  // so the addition does not wrap in 32 bits.
  const struct {
    int32_t stored;
    const char* written;
  } cases[] = {{0, "参照レイヤー=1"},    {2, "参照レイヤー=3"},  {98, "参照レイヤー=99"},
               {99, "参照レイヤー=100"}, {-1, "参照レイヤー=0"}, {INT_MAX, "参照レイヤー=2147483648"}};
  const auto layerLine = [](const std::string& text) {
    for (const std::string& line : SplitLines(text))
      if (line.rfind("参照レイヤー=", 0) == 0) return line;
    return std::string("<none>");
  };
  for (const auto& c : cases) {
    TPSDLipSyncTalkItem talk;
    talk.Layer = c.stored;
    TAliasManagerFilterLipSyncTalk talkFilter;
    talkFilter.LipSyncTalk = &talk;
    EXPECT_EQ(layerLine(TextOf(talkFilter)), c.written) << "talk, stored " << c.stored;
    EXPECT_EQ(talk.Layer, c.stored) << "the setting keeps its value";
    TPSDLipSyncSongItem song;
    song.Layer = c.stored;
    TAliasManagerFilterLipSyncSong songFilter;
    songFilter.LipSyncSong = &song;
    EXPECT_EQ(layerLine(TextOf(songFilter)), c.written) << "song, stored " << c.stored;
    EXPECT_EQ(song.Layer, c.stored) << "the setting keeps its value";
  }
}

// A default TAliasManagerFilterFace has no settings pointer yet writes instead of throwing. Its
// single expression line starts at part 0 with the instant-move mode.
TEST(CharaFilters, ExpressionStartsAtTheFirstPartWithoutMovement) {
  EXPECT_EQ(TextOf(TAliasManagerFilterFace()), Lines({"[0.0]", "effect.name=翠雲堂2 表情", "表情=0,0,瞬間移動,0"}));
}

// Inversion values 0..3 select one of four names. Every other value, including negatives and both
// int32 extremes, falls back to the standard name. The same setup is reused and only Inversion
// changes between cases.
TEST(CharaFilters, PsdViewNamesTheMirrorModeAndNeverReadsPastTheNames) {
  const struct {
    int32_t inversion;
    const char* name;
  } cases[] = {{0, "標準"}, {1, "左右反転"}, {2, "上下反転"},   {3, "上下左右反転"},
               {4, "標準"}, {-1, "標準"},    {INT_MAX, "標準"}, {INT_MIN, "標準"}};
  TCharaPSDItem setup;
  setup.Base().PSDFile = "C:\\chara\\a.psd";
  setup.Dress().LayerStr = "AAE-";
  TAliasManagerFilterPsd filter;
  filter.PSDConfig = &setup;
  for (const auto& c : cases) {
    setup.Base().Inversion = c.inversion;
    EXPECT_EQ(TextOf(filter), Lines({"[0.0]", "effect.name=翠雲堂2 PSD View", "PSDファイル=C:\\chara\\a.psd",
                                     std::string("反転=") + c.name, "服装データ=AAE-"}))
        << c.inversion;
  }
}

// Each of these four filters throws when its settings pointer was never set. The expression filter
// is not listed because it writes defaults.
TEST(CharaFilters, FiltersWithoutSettingsAreRefused) {
  EXPECT_THROW(TextOf(TAliasManagerFilterPsd()), std::logic_error);
  EXPECT_THROW(TextOf(TAliasManagerFilterEyeSyncBlink()), std::logic_error);
  EXPECT_THROW(TextOf(TAliasManagerFilterLipSyncTalk()), std::logic_error);
  EXPECT_THROW(TextOf(TAliasManagerFilterLipSyncSong()), std::logic_error);
}

// Setup supplies the placement and style settings, Elements the element list whose size decides
// how many expression filters are written, and Docs the documents directory. SetUp wires Object to
// Setup and Elements.
class PsdObject : public ::testing::Test {
 protected:
  p2test::TempDir Docs;
  TCharaPSDItem Setup;
  TPSDElementList Elements;
  TAliasManagerObjectPsd Object;

  void SetUp() override {
    // The final 1 overwrites any inherited value, so anything the writer puts under the documents
    // directory lands in this test's temporary directory.
    setenv("XDG_DOCUMENTS_DIR", Docs.path().c_str(), 1);
    Setup.Base().PSDFile = "/chara/ずんだ.psd";
    Object.PSDConfig = &Setup;
    Object.Elements = &Elements;
  }
  std::string Text() const {
    TAliasStringList s;
    Object.SaveToAlias(s);
    return s.SaveToText();
  }
};

TEST_F(PsdObject, WithoutStylesItIsTheVideoThePlacementAndThePsdView) {
  TPSDConfigBase& b = Setup.Base();
  b.X = 10.5;
  b.Y = -20.126;
  b.Z = 1;
  b.CenterX = 2;
  b.RotateZ = 359.999;
  b.Scale = 80;
  b.AspectRatio = -12.3456;
  b.Transparent = 30;
  b.BlendMode = "加算";
  b.Volume = 50;
  b.Inversion = 1;
  b.FaceStyle = 0;
  // One element is present, but FaceStyle 0 still writes no expression filter.
  Elements.AddNew();
  Setup.Dress().LayerStr = "AAE-";
  EXPECT_EQ(Text(), Lines({"[0]",
                           "layer=2",
                           "frame=30,110",
                           "[0.0]",
                           "effect.name=動画ファイル",
                           "再生位置=0.000,33333.300,再生範囲,0",
                           "再生速度=100.00",
                           "ファイル=/chara/ずんだ.psd",
                           "トラック=0",
                           "ループ再生=0",
                           "音声付き=0",
                           "YUV=",
                           "[0.1]",
                           "effect.name=映像再生",
                           "X=10.50",
                           "Y=-20.13",
                           "Z=1.00",
                           "中心X=2.00",
                           "中心Y=0.00",
                           "中心Z=0.00",
                           "X軸回転=0.00",
                           "Y軸回転=0.00",
                           "Z軸回転=360.00",
                           "拡大率=80.000",
                           "縦横比=-12.346",
                           "透明度=30.00",
                           "合成モード=加算",
                           "音量=50.00",
                           "[0.2]",
                           "effect.name=翠雲堂2 PSD View",
                           "PSDファイル=/chara/ずんだ.psd",
                           "反転=左右反転",
                           "服装データ=AAE-"}));
}

// With FaceStyle on, one expression filter is written per element, two here. The eye-blink filter
// always comes first. The second pass shows talk before song and shows that LipStyle 2 also writes
// the talk filter. The PSD view is always last.
TEST_F(PsdObject, StylesAddTheirFiltersInAFixedOrderBeforeThePsdView) {
  Elements.AddNew();
  Elements.AddNew();
  Setup.Base().EyeStyle = 1;
  Setup.Base().FaceStyle = 1;
  const std::vector<std::string> eyeAndFaces = {"[0]",
                                                "[0.0]",
                                                "effect.name=動画ファイル",
                                                "[0.1]",
                                                "effect.name=映像再生",
                                                "[0.2]",
                                                "effect.name=翠雲堂2 目パチ",
                                                "[0.3]",
                                                "effect.name=翠雲堂2 表情",
                                                "[0.4]",
                                                "effect.name=翠雲堂2 表情",
                                                "[0.5]",
                                                "effect.name=翠雲堂2 PSD View"};
  EXPECT_EQ(Outline(Text()), eyeAndFaces);

  Setup.Base().LipStyle = 2;
  Setup.Base().SongStyle = 1;
  Setup.Base().FaceStyle = 0;
  const std::vector<std::string> all = {"[0]",
                                        "[0.0]",
                                        "effect.name=動画ファイル",
                                        "[0.1]",
                                        "effect.name=映像再生",
                                        "[0.2]",
                                        "effect.name=翠雲堂2 目パチ",
                                        "[0.3]",
                                        "effect.name=翠雲堂2 口パク（トーク）",
                                        "[0.4]",
                                        "effect.name=翠雲堂2 口パク（ソング）",
                                        "[0.5]",
                                        "effect.name=翠雲堂2 PSD View"};
  EXPECT_EQ(Outline(Text()), all);
}

// The talk filter's values come from Setup.LipSyncTalk(): the stored layer 4 is written as 5 and
// Mouth1 is filled as in the standalone filter.
TEST_F(PsdObject, FilterSettingsComeFromTheSetUp) {
  Setup.Base().LipStyle = 1;
  Setup.LipSyncTalk().Layer = 4;
  Setup.LipSyncTalk().Mouth1 = 12;
  const std::string text = Text();
  EXPECT_NE(text.find(Lines({"参照レイヤー=5", "速度（秒）=0.50", "無し=0", "閉じ=12", "ほぼ閉じ=12", "半開き=12",
                             "ほぼ開き=12", "開き=0"})),
            std::string::npos)
      << text;
}

// FaceStyle 1 writes nothing when the element list is empty and nothing when the pointer is null,
// so a null Elements pointer is allowed.
TEST_F(PsdObject, WithoutElementsNoExpressionFilterIsWritten) {
  Setup.Base().FaceStyle = 1;
  const std::vector<std::string> plain = {"[0]",
                                          "[0.0]",
                                          "effect.name=動画ファイル",
                                          "[0.1]",
                                          "effect.name=映像再生",
                                          "[0.2]",
                                          "effect.name=翠雲堂2 PSD View"};
  EXPECT_EQ(Outline(Text()), plain) << "empty element list";
  Object.Elements = nullptr;
  EXPECT_EQ(Outline(Text()), plain) << "no element list";
}

// Writing twice yields identical text. The manager's SaveToText for this single object must also
// equal the object's own text, and so must the file that SaveToAlias writes to FileName.
TEST_F(PsdObject, WritingAgainGivesTheSameText) {
  Setup.Base().EyeStyle = 1;
  Setup.Base().SongStyle = 1;
  const std::string first = Text();
  EXPECT_EQ(Text(), first);

  // Text, then file through the writer.
  TAliasManager writer;
  auto object = std::make_unique<TAliasManagerObjectPsd>();
  object->PSDConfig = &Setup;
  writer.FObjects.push_back(std::move(object));
  const std::string text = writer.SaveToText();
  // FStrings is cleared so that the file's content has to come from SaveToAlias's own write, not
  // from the lines SaveToText left behind.
  writer.FStrings.Clear();
  writer.SaveToAlias();
  EXPECT_EQ(ReadFileBytes(PathFromUtf8(writer.FileName)), text);
  EXPECT_EQ(text, first);
}

// RegisterCharaAliasKinds makes "Face" a known filter name for Add. A filter added this way is
// written right after the playback effect and before the PSD view.
TEST_F(PsdObject, FiltersAddedByTheCallerComeBeforeTheSetUpsOwn) {
  RegisterCharaAliasKinds();
  Object.Add("Face");
  EXPECT_EQ(Outline(Text()),
            (std::vector<std::string>{"[0]", "[0.0]", "effect.name=動画ファイル", "[0.1]", "effect.name=映像再生",
                                      "[0.2]", "effect.name=翠雲堂2 表情", "[0.3]", "effect.name=翠雲堂2 PSD View"}));
}

// The video object is written first, but the PSD object without settings throws. FStrings is still
// empty afterwards, so no partial text from the earlier object remains.
TEST_F(PsdObject, WithoutASetUpTheWriterKeepsItsText) {
  TAliasManager writer;
  writer.Add<TAliasManagerObjectVideoFile>()->FileName = "a.lyrictelop";
  writer.FObjects.push_back(std::make_unique<TAliasManagerObjectPsd>());
  EXPECT_THROW(writer.SaveToText(), std::logic_error);
  EXPECT_TRUE(writer.FStrings.FStrings.empty());
}

TEST(CharaScripts, CostumeAndExpressionTextsAreEscapedForTheScript) {
  TAliasManagerScriptDress dress;
  dress.DressStr = "say \"hi\"\\\r\nAAE";
  dress.Layer = 5;
  TAliasStringList s;
  dress.SaveToAlias(s);
  EXPECT_EQ(s.SaveToText(), Lines({"[0]", "layer=5", "frame=30,110", "[0.0]", "effect.name=服装設定@Pelmora2_Script",
                                   "服装=say \\\"hi\\\"\\\\\\nAAE"}));

  TAliasManagerScriptFace face;
  auto* part = face.Faces.AddNew();
  part->Element = "目";
  part->Part = "\"笑\"";
  // The face object is appended to the same list and becomes object [1]. Each object contributes
  // six lines, giving twelve in total, with the expression value on the last.
  face.SaveToAlias(s);
  const std::vector<std::string> lines = SplitLines(s.SaveToText());
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[9], "[1.0]");
  EXPECT_EQ(lines[10], "effect.name=表情設定@Pelmora2_Script");
  ASSERT_EQ(lines[11].rfind("表情=", 0), 0u);
  const std::string value = lines[11].substr(std::string("表情=").size());
  EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos);
  EXPECT_NE(value.find("\\\"笑\\\""), std::string::npos) << value;
  // Unescaping the written value gives exactly GetFaceStr, and SetFaceStr parses that string back
  // into the quoted part.
  EXPECT_EQ(UnescapeScriptText(value), face.GetFaceStr());

  TAliasManagerScriptFace copy;
  copy.SetFaceStr(face.GetFaceStr());
  ASSERT_EQ(copy.Faces.Count(), 1);
  EXPECT_EQ(copy.Faces.Items(0)->Part, "\"笑\"");
}

// AddKind creates objects by kind constant and appends each to FObjects, three in total. An
// object's Add creates filters by registered name and returns null for any name that differs, even
// only in letter case.
TEST(CharaAliasKinds, RegisteredKindsAreCreatedByName) {
  p2test::TempDir docs;
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  RegisterCharaAliasKinds();
  TAliasManager writer;
  EXPECT_NE(dynamic_cast<TAliasManagerObjectPsd*>(writer.AddKind(kAliasKindPsd)), nullptr);
  EXPECT_NE(dynamic_cast<TAliasManagerScriptDress*>(writer.AddKind(kAliasKindDress)), nullptr);
  auto* face = writer.AddKind(kAliasKindFace);
  EXPECT_NE(dynamic_cast<TAliasManagerScriptFace*>(face), nullptr);
  EXPECT_NE(dynamic_cast<TAliasManagerFilterPsd*>(face->Add("PSD")), nullptr);
  EXPECT_NE(dynamic_cast<TAliasManagerFilterEyeSyncBlink*>(face->Add("EyeSyncBlink")), nullptr);
  EXPECT_NE(dynamic_cast<TAliasManagerFilterLipSyncTalk*>(face->Add("LipSyncTalk")), nullptr);
  EXPECT_NE(dynamic_cast<TAliasManagerFilterLipSyncSong*>(face->Add("LipSyncSong")), nullptr);
  EXPECT_NE(dynamic_cast<TAliasManagerFilterFace*>(face->Add("Face")), nullptr);
  EXPECT_EQ(face->Add("face"), nullptr) << "kind names compare exactly";
  EXPECT_EQ(writer.FObjects.size(), 3u);
}

}  // namespace
