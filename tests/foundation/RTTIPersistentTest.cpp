/*
 * Checks the property-driven persistence of TAllKinds and TListBoxRTTIList. Each published
 * property becomes one 'Name=value' line, values are escaped so that separators and line breaks
 * stay inside that line, and loading reads lines back through the same property table. The tests
 * cover the escape table, file round trips and exact bytes, the lenient rules for reading lines,
 * locale-independent reals, and Assign's deep copy and type check. They also cover the bracketed
 * item-list format and the CP932 fallback for files that are not valid UTF-8.
 */
#include "foundation/RTTIPersistent.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "foundation/FileUtils.h"
#include "foundation/FormBounds.h"
#include "foundation/ListBoxRTTIList.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

#include "common/AllKindsSettings.h"
#include "common/CommaLocale.h"
#include "common/TempDir.h"

using namespace p2;
using p2test::TempDir;

namespace {

using p2test::FilledAllKinds;
using p2test::mdFast;
using p2test::TAllKinds;
using p2test::TInner;
using p2test::TNamedItem;

// Adds one published string on top of TAllKinds, so Assign can be shown to accept a source of a
// derived class.
class TDerived : public TAllKinds {
 public:
  P2_PUBLISHED(TDerived, TAllKinds)
  std::string Extra;
};
void TDerived::DefineProperties(TClassBuilder& b) {
  // Base properties are defined first, so the derived class keeps all of TAllKinds's properties
  // and adds 'Extra' after them.
  inherited::DefineProperties(b);
  b.String("Extra", &TDerived::Extra);
}

// Compares the published fields set by FilledAllKinds, including both fields of the nested Inner
// object; Filename is not compared.
void ExpectSame(const TAllKinds& a, const TAllKinds& b) {
  EXPECT_EQ(a.Count, b.Count);
  EXPECT_EQ(a.Big, b.Big);
  EXPECT_EQ(a.Mode, b.Mode);
  EXPECT_EQ(a.Enabled, b.Enabled);
  EXPECT_EQ(a.Scale, b.Scale);
  EXPECT_EQ(a.When, b.When);
  EXPECT_EQ(a.Letter, b.Letter);
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Inner.Text, b.Inner.Text);
  EXPECT_EQ(a.Inner.Size, b.Inner.Size);
}

}  // namespace

TEST(Escaping, TableOfValues) {
  struct Case {
    std::string plain, escaped;
  } cases[] = {
      {"a=b", "a&eb"}, {"a,b", "a&cb"}, {"a&b", "a&&b"}, {"\t", "&t"}, {"\r\n", "&n&a"}, {"plain", "plain"},
  };
  // Each pair is checked both ways, so escaping and unescaping are exact inverses on these inputs:
  // '&' doubles, and '=', ',', tab, CR and LF each become '&' plus a letter.
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeValueString(c.plain), c.escaped);
    EXPECT_EQ(UnescapeValueString(c.escaped), c.plain);
  }
  EXPECT_EQ(UnescapeValueString("a&xb"), "a&xb");  // unknown escape keeps both
  EXPECT_EQ(UnescapeValueString("ab&"), "ab");     // trailing "&" dropped
  // Backslashes are not special, so UNC-style paths pass through unchanged.
  EXPECT_EQ(UnescapeValueString("\\\\server\\share"), "\\\\server\\share");
}

TEST(Persistence, EveryKindRoundTripsThroughAFile) {
  TempDir dir;
  TAllKinds saved = FilledAllKinds();
  saved.Filename = PathToUtf8(dir / "all.ini");
  ASSERT_TRUE(saved.SaveToFile());

  TAllKinds loaded;
  loaded.Filename = saved.Filename;
  ASSERT_TRUE(loaded.LoadFromFile());
  ExpectSame(saved, loaded);

  const std::string bytes = ReadFileBytes(dir / "all.ini");
  // Properties are written in definition order after three leading bytes: Int64 in full, enums by
  // identifier, booleans as 'True', each line ended by CRLF.
  EXPECT_TRUE(StartsWith(bytes,
                         "\xEF\xBB\xBF"
                         "Count=-12\r\nBig=9000000000\r\nMode=mdSlow\r\nEnabled=True\r\n"));
  // The Name value containing '=', ',', '&', tab and CRLF is written escaped on a single line.
  EXPECT_NE(bytes.find("\r\nName=a&eb&cc&&d&te&n&af\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("ReadOnly"), std::string::npos);  // read-only properties are not written
  EXPECT_TRUE(EndsWith(bytes, "\r\n"));
}

TEST(Persistence, MissingFileLoadsNothing) {
  TAllKinds o;
  o.Filename = "/nonexistent/folder/x.ini";
  o.Count = 5;
  EXPECT_FALSE(o.LoadFromFile());
  // LoadFromFile returns false for a file that cannot be opened and leaves the fields as they
  // were, so Count stays 5.
  EXPECT_EQ(o.Count, 5);
}

TEST(Persistence, ReadingRulesOfLines) {
  TAllKinds o;
  o.Mode = mdFast;
  o.Scale = 2;
  // Lines are handled one by one; a line that fails to parse is skipped without touching its
  // property, so later lines still apply.
  o.DeserializeFromStrings(o, {
                                  "  count  =  41",         // key trimmed, number read
                                  "Name=  keeps leading ",  // leading spaces kept, trailing lost
                                  "no equals sign",
                                  "Unknown=1",
                                  "Mode=mdWrong",  // names no value: unchanged
                                  "Scale=1,5",     // not invariant: unchanged
                                  "ENABLED=true",  // identifiers ignore case
                                  "ReadOnly=99",
                              });
  EXPECT_EQ(o.Count, 41);
  EXPECT_EQ(o.Name, "  keeps leading");
  EXPECT_EQ(o.Mode, mdFast);
  EXPECT_EQ(o.Scale, 2);
  EXPECT_TRUE(o.Enabled);
  // Unlike an invalid enum or real, an integer that is not a number sets the field to 0. Dates in
  // month/day/year form are accepted.
  o.DeserializeFromStrings(o, {"Count=abc", "When=12/24/2025 10:30:00"});
  EXPECT_EQ(o.Count, 0);  // not a number reads as 0
  EXPECT_EQ(o.When, EncodeDateTime({2025, 12, 24, 10, 30, 0, 0}));
}

TEST(Persistence, RealsReadBackUnderACommaDecimalLocale) {
  TAllKinds saved = FilledAllKinds();
  TAllKinds loaded;
  {
    // Inside this scope the C locale uses a comma as decimal separator; asserting Active() stops a
    // system without such a locale from giving a false pass.
    p2test::CommaLocale comma;
    ASSERT_TRUE(comma.Active());
    // Writing and reading both happen under the comma locale, so a locale-dependent real would
    // show up as a changed Scale or When.
    loaded.DeserializeFromText(loaded, saved.SerializeToText(saved));
  }
  ExpectSame(saved, loaded);
}

TEST(Persistence, AssignCopiesNestedObjectsWithoutSharing) {
  TDerived source;
  static_cast<TAllKinds&>(source) = FilledAllKinds();
  source.Extra = "extra";
  TAllKinds target;
  target.Assign(source);  // a derived source is accepted
  ExpectSame(source, target);
  // Changing the source afterwards must not reach the target, so Inner was copied by value, not
  // shared.
  source.Inner.Text = "changed";
  EXPECT_EQ(target.Inner.Text, "x=1,y\r\n");

  TInner other;
  // Assign from an object of an unrelated class throws std::invalid_argument.
  EXPECT_THROW(target.Assign(other), std::invalid_argument);
}

TEST(Persistence, NestedObjectIsOneEscapedValue) {
  TAllKinds o = FilledAllKinds();
  TStrings lines;
  o.SerializeToStrings(o, lines);
  const auto inner = std::find_if(lines.begin(), lines.end(), [](auto& l) { return StartsWith(l, "Inner="); });
  ASSERT_NE(inner, lines.end());
  EXPECT_EQ(inner->find('\r'), std::string::npos);
  // substr(6) skips 'Inner='; the nested object's own 'key=value' lines and line breaks must all
  // be escaped inside the value.
  EXPECT_EQ(inner->substr(6).find('='), std::string::npos);
}

TEST(ItemList, ReadingRulesTable) {
  struct Case {
    const char* name;
    TStrings lines;
    std::vector<std::string> names;
  } cases[] = {
      {"numbers are not read", {"[5]", "Name=a", "[0]", "Name=b"}, {"a", "b"}},
      {"lines before any header", {"Name=x", "[0]", "Name=a"}, {"x", "a"}},
      {"header after header", {"[0]", "[1]", "Name=a"}, {"a"}},
      {"empty line makes an item", {"[0]", "", "[1]", "Name=b"}, {"", "b"}},
      {"nothing", {}, {}},
  };
  // Headers start a new item, but their numbers are ignored, and lines before the first header
  // form an item. Two headers in a row make only one item, while an empty line after a header is
  // enough to create an item with an empty Name.
  for (const auto& c : cases) {
    TListBoxRTTIList<TNamedItem> list;
    // The stale item shows that LoadFromStrings clears the list before reading.
    list.AddNew()->Name = "stale";
    list.LoadFromStrings(c.lines);
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item->Name);
    EXPECT_EQ(names, c.names) << c.name;
  }
}

TEST(ItemList, FileBytesAndRoundTrip) {
  TempDir dir;
  TListBoxRTTIList<TNamedItem> list;
  list.Filename = PathToUtf8(dir / "list.ini");
  list.AddNew()->Name = "a";
  list.AddNew()->Name = "b,=";
  list.SaveToFile();
  // Each item is a '[index]' header followed by all its properties, with Caption and Hint written
  // even when empty and Name escaped as 'b&c&e'.
  EXPECT_EQ(ReadFileBytes(dir / "list.ini"),
            "\xEF\xBB\xBF[0]\r\nCaption=\r\nHint=\r\nName=a\r\n[1]\r\nCaption=\r\nHint=\r\nName=b&c&e\r\n");

  TListBoxRTTIList<TNamedItem> loaded;
  loaded.Filename = list.Filename;
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded[1]->Name, "b,=");

  TListBoxRTTIList<TNamedItem> copy;
  copy.Assign(loaded);
  // Exchange swaps two items and ignores an index out of range; copy was filled by Assign before
  // the swap and must be unaffected.
  loaded.Exchange(0, 1);
  loaded.Exchange(0, 5);  // out of range: nothing
  EXPECT_EQ(loaded[0]->Name, "b,=");
  EXPECT_EQ(copy[0]->Name, "a");
  // DeleteItem with a pointer owned by another list is ignored.
  loaded.DeleteItem(copy[0]);  // not in this list: nothing
  EXPECT_EQ(loaded.Count(), 2);
}

TEST(ItemList, Cp932FileIsReadAfterUtf8Fails) {
  TempDir dir;
  WriteFileAtomic(dir / "sjis.ini", "[0]\r\nName=\x82\xA0\r\n");  // あ in CP932
  TListBoxRTTIList<TNamedItem> list;
  list.Filename = PathToUtf8(dir / "sjis.ini");
  // The bytes are invalid UTF-8, so the load decodes them as CP932 and stores the result as UTF-8.
  list.LoadFromFile();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Name, "\xE3\x81\x82");
}
