/*
 * Tests reading and writing alias object lists. It covers frame lists written as comma-separated
 * numbers and object headers in both the named and the numbered form. It also covers the layer,
 * frame and group keys, the sections of parameter lines under each object, copying an object, and
 * loading files stored in Shift-JIS.
 */
#include "music/AliasList.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;

namespace {

TEST(AliasFrameList, ValuesReadCommaSeparatedAndWriteWithoutSpaces) {
  struct Case {
    const char* text;
    std::vector<int> values;
    const char* written;
  };
  // Spaces and empty entries are dropped and a non-number reads as 0. Empty text gives no frames
  // and a start frame of 0.
  const Case cases[] = {
      {"0, 99", {0, 99}, "0,99"},
      {" 5 ,, 7 ,", {5, 7}, "5,7"},
      {"x,3", {0, 3}, "0,3"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    TAliasFrameList frames;
    frames.LoadFromValue(c.text);
    std::vector<int> values;
    for (const auto& item : frames) values.push_back(item->Frame);
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(frames.SaveToValue(), c.written) << c.text;
    // The start frame is the first value in the list.
    EXPECT_EQ(frames.GetStartFrame(), c.values.empty() ? 0 : c.values[0]) << c.text;
  }
}

TEST(ALiasList, ObjectHeadersWithAndWithoutObjectName) {
  TALiasList list;
  // Both [Object] and [Object.N] headers are accepted, and each section keeps its parameter lines
  // as read.
  list.LoadFromText(
      "[Object]\r\nlayer=2\r\nframe=0,99\r\n[Object.0]\r\neffect.name=図形\r\n[Object.1]\r\n"
      "effect.name=標準描画\r\nX=0.00\r\n");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetAlias(0)->Layer, 2);
  ASSERT_EQ(list.GetAlias(0)->Sections.Count(), 2);
  EXPECT_EQ(list.GetAlias(0)->Sections.GetSections(1)->Params, (TStrings{"effect.name=標準描画", "X=0.00"}));

  // Loading again replaces the list; numbered headers [N] and [N.M] are read the same way as the
  // named ones.
  list.LoadFromText(
      "[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\neffect.name=図形\r\n"
      "[1]\r\nlayer=3\r\nframe=10,19\r\ngroup=2\r\n[1.0]\r\neffect.name=テキスト\r\n");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetAlias(1)->Group, 2);
  EXPECT_EQ(list.GetAlias(1)->Sections.Count(), 1);
  EXPECT_THROW(list.GetAlias(2), std::out_of_range);
}

TEST(ALiasList, WrittenBackWithUnknownKeysAsSectionsOfTheirOwn) {
  TALiasList list;
  // Lines before the first header are dropped, and keys match in any case with spaces trimmed. A
  // key the object does not know (focus) is written as a section of its own ahead of the read
  // sections, which are renumbered after it. A line without '=' is kept as it is, leading spaces
  // included.
  list.LoadFromText(
      "ignored=before any object\r\n[Object]\r\n Layer = 3 \r\nframe=0, 99\r\nfocus=1\r\n"
      "[Object.0]\r\neffect.name=図形\r\n  padded line\r\n");
  TStrings lines;
  list.SaveToStrings(lines);
  EXPECT_EQ(lines, (TStrings{"[0]", "layer=3", "frame=0,99", "[0.0]", "focus=1", "[0.1]", "effect.name=図形",
                             "  padded line"}));
}

TEST(ALiasList, AssigningAnObjectCopiesFramesAndSections) {
  TALiasList list;
  list.LoadFromText("[0]\r\nlayer=4\r\nframe=0,5,9\r\ngroup=1\r\n[0.0]\r\neffect.name=図形\r\ncolor=ff0000\r\n");
  TALiasItem copy;
  copy.Assign(*list.GetAlias(0));
  // Clearing the source's sections after Assign shows that the copy holds sections of its own.
  list.GetAlias(0)->Sections.Clear();
  EXPECT_EQ(copy.Layer, 4);
  EXPECT_EQ(copy.Group, 1);
  EXPECT_EQ(copy.Frames.SaveToValue(), "0,5,9");
  ASSERT_EQ(copy.Sections.Count(), 1);
  EXPECT_EQ(copy.Sections.GetSections(0)->Params, (TStrings{"effect.name=図形", "color=ff0000"}));
}

TEST(ALiasList, FilesInShiftJisAndMissingFiles) {
  p2test::TempDir dir;
  // The file holds CP932 bytes and must read back as UTF-8 text.
  WriteFileAtomic(dir / "a.object", Utf8ToCp932("[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\neffect.name=図形\r\n"));
  TALiasList list;
  list.LoadFromAlias(PathToUtf8(dir / "a.object"));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetAlias(0)->Sections.GetSections(0)->Params[0], "effect.name=図形");
  // A missing file leaves the list empty, which also drops what the earlier load put there.
  list.LoadFromAlias(PathToUtf8(dir / "missing.object"));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
