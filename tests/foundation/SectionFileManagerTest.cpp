/*
 * Tests TSectionFileManager, which splits lines into sections under bracketed headers. The bracket
 * pair can be changed, so a section's lines can themselves be parsed as sections. Loading keeps
 * every header as its own section in file order, while GetSection and AddSection match names
 * without regard to case. SaveToStrings and SaveToFile write the sections back, and LoadFromFile
 * treats a missing file as empty but rejects invalid UTF-8.
 */
#include "foundation/SectionFileManager.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"

using namespace p2;
using p2test::TempDir;
using Lines = std::vector<std::string>;

TEST(SectionFile, SameNameInOtherCaseStaysTwoSections) {
  TSectionFileManager m;
  m.LoadFromStrings({"[Root]", "a=1", "[root]", "b=2"});
  ASSERT_EQ(m.Sections().size(), 2u);
  // Lookup ignores case and returns the first matching section, '[Root]' here.
  const Lines* first = m.GetSection("ROOT");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, Lines{"a=1"});
  Lines out;
  m.SaveToStrings(out);
  EXPECT_EQ(out, (Lines{"[Root]", "a=1", "[root]", "b=2"}));
}

TEST(SectionFile, HeaderRecognitionTable) {
  struct Case {
    const char* name;
    std::string left, right;
    Lines lines;
    Lines sectionNames;
    Lines firstLines;
  } cases[] = {
      {"spaces around a header", "[", "]", {"  [0]  ", "x"}, {"0"}, {"x"}},
      {"unclosed header is a line", "[", "]", {"[0]", "[0"}, {"0"}, {"[0"}},
      {"other brackets ignore [1]", "{", "}", {"{a}", "[1]", " y "}, {"a"}, {"[1]", "y"}},
      {"lines before a header are dropped", "[", "]", {"lost", "[s]", "", "kept"}, {"s"}, {"", "kept"}},
      {"name not trimmed inside", "[", "]", {"[ a ]"}, {" a "}, {}},
  };
  // Header lines are trimmed before recognition, but the name inside keeps its spaces, and an
  // unclosed header stays a line. Only the chosen brackets count. Body lines are trimmed and empty
  // ones kept, and lines before the first header are dropped.
  for (const auto& c : cases) {
    TSectionFileManager m;
    m.SetBrackets(c.left, c.right);
    m.LoadFromStrings(c.lines);
    Lines names;
    for (const auto& s : m.Sections()) names.push_back(s->FName);
    EXPECT_EQ(names, c.sectionNames) << c.name;
    if (!m.Sections().empty()) {
      EXPECT_EQ(m.Sections()[0]->FStrings, c.firstLines) << c.name;
    }
  }
}

TEST(SectionFile, GetSectionOfMissingNameIsNull) {
  TSectionFileManager m;
  m.AddSection("a", {"1"});
  ASSERT_NE(m.GetSection("a"), nullptr);
  EXPECT_EQ(m.GetSection("b"), nullptr);
  // Sections() therefore still holds one entry.
  m.AddSection("A", {"2"});  // replaces the lines of "a"
  EXPECT_EQ(*m.GetSection("a"), Lines{"2"});
  EXPECT_EQ(m.Sections().size(), 1u);
}

TEST(SectionFile, FileRoundTripAndNesting) {
  TempDir dir;
  TSectionFileManager inner;
  inner.SetBrackets("{", "}");
  inner.AddSection("0", {"Name=a"});
  Lines innerLines;
  // The inner sections become plain lines, '{0}' and 'Name=a', that the outer manager stores under
  // 'Scene'.
  inner.SaveToStrings(innerLines);

  TSectionFileManager outer;
  outer.AddSection("Scene", innerLines);
  outer.SaveToFile(dir / "s.ini");
  EXPECT_EQ(ReadFileBytes(dir / "s.ini"), "\xEF\xBB\xBF[Scene]\r\n{0}\r\nName=a\r\n");

  TSectionFileManager reread;
  reread.LoadFromFile(dir / "s.ini");
  TSectionFileManager nested;
  nested.SetBrackets("{", "}");
  // 'scene' finds '[Scene]' regardless of case, and re-parsing its lines with braces recovers the
  // nested section.
  nested.LoadFromStrings(*reread.GetSection("scene"));
  EXPECT_EQ(*nested.GetSection("0"), Lines{"Name=a"});
}

TEST(SectionFile, MissingFileIsEmptyAndInvalidUtf8Throws) {
  TempDir dir;
  TSectionFileManager m;
  m.AddSection("x", {});
  // Loading a missing file clears the section added before, leaving none.
  m.LoadFromFile(dir / "missing.ini");
  EXPECT_TRUE(m.Sections().empty());
  WriteFileAtomic(dir / "bad.ini", "[a]\r\n\x82\xA0\r\n");
  // These bytes are not UTF-8; unlike the item list's CP932 fallback, this loader throws.
  EXPECT_THROW(m.LoadFromFile(dir / "bad.ini"), std::runtime_error);
}
