/*
 * Tests the alias text writer. It covers how TAliasStringList lays out object and filter sections,
 * formats reals and refuses line breaks, and how object items publish their frames and positions
 * and create filters by registered name. It also covers how TAliasManager numbers objects, appends
 * on each save and writes its file. TTestObject and TTestFilter each add one section, so the
 * expected text shows mostly what the base classes write.
 */
#include "editor/AliasManager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "EditorTestSupport.h"
#include "common/CommaLocale.h"
#include "common/CrLfLines.h"
#include "editor/AliasManagerObjectList.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;
using p2test::Lines;

namespace {

// An object kind with one section, as the character kinds add them.
class TTestObject : public TAliasManagerObjectItem {
 public:
  std::string Value = "v";
  // Opens a filter section before writing its keys; in the saved text this becomes the [n.0]
  // section after the object header.
  void SaveSectionsToAlias(TAliasStringList& s) const override {
    s.AddSectionFilter();
    s.AddKeyValue("effect.name", "テスト");
    s.AddKeyValue("値", Value);
  }
};

class TTestFilter : public TAliasManagerFilterItem {
 public:
  // The base call writes the section header, [0.1] and [0.2] in the filter test below, before the
  // effect name is added.
  void SaveToAlias(TAliasStringList& s) const override {
    TAliasManagerFilterItem::SaveToAlias(s);
    s.AddKeyValue("effect.name", "フィルタ");
  }
};

TEST(AliasStringList, FrameLineListsStartPositionsAndEnd) {
  TTestObject object;
  object.Layer = 4;
  object.FrameStart = 0;
  object.FrameEnd = 90;
  // Positions fall between start and end on the frame line: 0, 10, 80, 90.
  object.AddPosition(10);
  object.AddPosition(80);
  TAliasStringList s;
  object.SaveToAlias(s);
  EXPECT_EQ(s.SaveToText(), Lines({"[0]", "layer=4", "frame=0,10,80,90", "[0.0]", "effect.name=テスト", "値=v"}));
}

TEST(AliasStringList, GroupLineOnlyForANonZeroGroup) {
  // Group 0 writes no group line, while group 3 adds one after the frame line; AddObject writes
  // only the header lines, not the sections.
  for (const auto& [group, expected] : {std::pair{0, ""}, std::pair{3, "group=3\r\n"}}) {
    TTestObject object;
    object.Group = group;
    TAliasStringList s;
    s.AddObject(object);
    EXPECT_EQ(s.SaveToText(), Lines({"[0]", "layer=2", "frame=30,110"}) + expected) << group;
  }
}

TEST(AliasStringList, RealsHaveExactlyTheAskedDecimalsWhateverTheLocale) {
  struct TCommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The C++ global locale and the C LC_NUMERIC locale both use a comma as the decimal point while
  // the values are added, so a writer following either one would print a comma.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new TCommaDecimals));
  p2test::CommaLocale comma(LC_NUMERIC);
  ASSERT_TRUE(comma.Active());
  TAliasStringList s;
  s.AddKeyFloat("a", 100, 3);
  s.AddKeyFloat("b", 0.125, 2);
  s.AddKeyFloat("c", -0.001, 2);
  s.AddKeyFloat("d", 2.675, 1);
  s.AddKeyFloat("e", 33333.3, 3);
  // The global C++ locale is restored before any ASSERT can return early.
  std::locale::global(previous);
  ASSERT_EQ(s.FStrings.size(), 5u);
  EXPECT_EQ(s.FStrings[0], "a=100.000");
  // 0.125 lies exactly halfway, so either rounding is accepted; -0.001 gives 0.00 with no minus
  // sign, and 2.675 gives 2.7 at one decimal.
  EXPECT_TRUE(s.FStrings[1] == "b=0.12" || s.FStrings[1] == "b=0.13") << s.FStrings[1];
  EXPECT_EQ(s.FStrings[2], "c=0.00");
  EXPECT_EQ(s.FStrings[3], "d=2.7");
  EXPECT_EQ(s.FStrings[4], "e=33333.300");
}

TEST(AliasStringList, NamedObjectsUseTheNameAndLeaveOutLayerAndFrame) {
  TTestObject object;
  object.Group = 2;
  TAliasStringList s;
  // With an object name set, the headers become [Chara] and [Chara.0], and the layer and frame
  // lines are left out while the group line stays.
  s.FObjectName = "Chara";
  object.SaveToAlias(s);
  EXPECT_EQ(s.SaveToText(), Lines({"[Chara]", "group=2", "[Chara.0]", "effect.name=テスト", "値=v"}));
}

TEST(AliasStringList, LineBreaksInValuesAreRefused) {
  for (const char* value : {"a\r\nb", "a\rb", "a\nb", "\n[1]"}) {
    TAliasStringList s;
    // Any CR or LF in a value throws std::invalid_argument and leaves the list empty, so a value
    // cannot start a new section such as [1]; the object name is checked the same way.
    EXPECT_THROW(s.AddKeyValue("ファイル", value), std::invalid_argument) << value;
    EXPECT_TRUE(s.FStrings.empty());
  }
  TAliasStringList named;
  named.FObjectName = "a\nb";
  EXPECT_THROW(named.AddSectionObject(), std::invalid_argument);
}

TEST(AliasManagerObjectItem, FrameLengthAndPositionsArePublished) {
  TTestObject object;
  object.FrameStart = 10;
  // SetFrameLength sets FrameEnd from FrameStart: 10 + 25 gives 35.
  object.SetFrameLength(25);
  EXPECT_EQ(object.FrameEnd, 35);
  object.AddPosition(12);
  object.AddPosition(20);
  TTestObject copy;
  // A round trip through SerializeToStrings and DeserializeFromStrings shows that start, length
  // and positions are published properties.
  copy.DeserializeFromStrings(copy, [&] {
    TStrings lines;
    object.SerializeToStrings(object, lines);
    return lines;
  }());
  EXPECT_EQ(copy.FrameStart, 10);
  EXPECT_EQ(copy.GetFrameLength(), 25);
  ASSERT_EQ(copy.FPositions.Count(), 2);
  EXPECT_EQ(copy.FPositions.GetPositions(1)->Frame, 20);
  // Position indexes are range-checked: index 2 of 2 positions throws std::out_of_range.
  EXPECT_THROW(copy.FPositions.GetPositions(2), std::out_of_range);
}

TEST(AliasManagerObjectItem, FiltersComeFromRegisteredKindsByExactName) {
  // The lookup matches the exact name: a different case or an unregistered name gives nullptr, and
  // adding the same kind twice makes two filters, [0.1] and [0.2].
  AliasKinds().RegisterFilter<TTestFilter>("TestFilter");
  TTestObject object;
  EXPECT_EQ(object.Add("testfilter"), nullptr);
  EXPECT_EQ(object.Add("PSD-unknown"), nullptr);
  ASSERT_NE(object.Add("TestFilter"), nullptr);
  ASSERT_NE(object.Add("TestFilter"), nullptr);
  TAliasStringList s;
  object.SaveToAlias(s);
  EXPECT_EQ(s.SaveToText(), Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=テスト", "値=v", "[0.1]",
                                   "effect.name=フィルタ", "[0.2]", "effect.name=フィルタ"}));
}

TEST(AliasManager, RegisteredObjectKindsAreAddedByName) {
  TAliasManager writer;
  // An unregistered kind throws std::logic_error; once registered, AddKind makes an object of that
  // type and keeps it in FObjects.
  EXPECT_THROW(writer.AddKind("NoSuchKind"), std::logic_error);
  AliasKinds().RegisterObject<TTestObject>(kAliasKindPsd);
  auto* object = dynamic_cast<TTestObject*>(writer.AddKind(kAliasKindPsd));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(writer.FObjects.size(), 1u);
}

TEST(AliasManager, ClearRestartsNumberingAndSavingAppends) {
  TAliasManager writer;
  writer.Add<TAliasManagerObjectVideoFile>()->FileName = "a";
  writer.Add<TAliasManagerObjectVideoFile>()->FileName = "b";
  // Two objects give sections up to [1.1]; saving again appends a second copy numbered [2] and [3]
  // and keeps the first text unchanged at the start.
  const std::string first = writer.SaveToText();
  EXPECT_NE(first.find("[1.1]"), std::string::npos);
  const std::string twice = writer.SaveToText();
  EXPECT_NE(twice.find("[3.1]"), std::string::npos);
  EXPECT_EQ(twice.substr(0, first.size()), first);

  // After Clear, numbering starts again at [0] and the earlier text is gone.
  writer.Clear();
  writer.Add<TAliasManagerObjectVideoFile>()->FileName = "c";
  const std::string fresh = writer.SaveToText();
  EXPECT_EQ(fresh.substr(0, 5), "[0]\r\n");
  EXPECT_NE(fresh.find("[0.0]"), std::string::npos);
  EXPECT_EQ(fresh.find("[1]"), std::string::npos);
}

TEST(AliasManager, ARefusedValueLeavesTheTextAsItWas) {
  TAliasManager writer;
  writer.Add<TAliasManagerObjectVideoFile>()->FileName = "good";
  const std::string before = writer.SaveToText();
  writer.Add<TAliasManagerObjectVideoFile>()->FileName = "bad\nname";
  // The throw on the second object's name leaves FStrings holding exactly the text of the first
  // save.
  EXPECT_THROW(writer.SaveToText(), std::invalid_argument);
  EXPECT_EQ(writer.FStrings.SaveToText(), before);
}

TEST(AliasManager, SaveToAliasWritesTempObjectInTheDataFolder) {
  TAliasManager writer;
  // The default file is Temp/Temp.object under the Pelmora2 folder of the test documents
  // directory.
  EXPECT_EQ(writer.FileName, PathToUtf8(p2test::TestDocuments() / "Pelmora2" / "Temp" / "Temp.object"));
  writer.SetObjectName("");
  writer.Add<TAliasManagerScriptSerifInput>()->Serif = "こんにちは";
  writer.SaveToAlias();
  const std::string bytes = ReadFileBytes(PathFromUtf8(writer.FileName));
  EXPECT_FALSE(StartsWith(bytes, kUtf8Bom));
  EXPECT_TRUE(StartsWith(bytes, "[0]\r\nlayer=2\r\nframe=30,110\r\n[0.0]\r\n"));
  EXPECT_NE(bytes.find("セリフ=こんにちは\r\n"), std::string::npos);
  // Every LF in the file must follow a CR; the file has no UTF-8 BOM and ends with CRLF.
  for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    EXPECT_EQ(bytes[i - 1], '\r') << i;
  EXPECT_TRUE(EndsWith(bytes, "\r\n"));
}

}  // namespace
