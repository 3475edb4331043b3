/*
 * Tests the key=value record format used by the module. AddModuleInfo appends "key=value;" pairs
 * without escaping. FormatModuleFloat prints reals with at most 15 significant digits. The
 * GetModuleInfo readers look a key up and return the text up to the next semicolon, or that text
 * converted to an integer or a real. The last test writes a record with the appenders and reads it
 * back through the readers.
 */
#include "module/ModuleInfo.h"

#include <gtest/gtest.h>

namespace p2 {
namespace {

TEST(ModuleInfo, PairsAreAppendedUnescapedInOrder) {
  std::string s;
  AddModuleInfo(s, "frame", 12);
  AddModuleInfo(s, "framerate", 30);
  AddModuleInfo(s, "text", std::string_view("a=b;c"));
  AddModuleInfo(s, "sec", 0.4);
  // Nothing is escaped, so the '=' and ';' inside the text value land in the record verbatim; a
  // later read of "text" would stop at its first ';' and give "a=b".
  EXPECT_EQ(s, "frame=12;framerate=30;text=a=b;c;sec=0.4;");
}

TEST(ModuleInfo, RealsHaveUpTo15SignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"},     {30.0, "30"},    {1.0 / 3.0, "0.333333333333333"},
               {-2.5, "-2.5"}, {1e-5, "1e-05"}, {123456789012345678.0, "1.23456789012346e+17"}};
  // 1/3 is cut to 15 digits, and 123456789012345678 is rounded to 15 significant digits in
  // exponent form; every output matches printf's %.15g.
  for (const auto& c : cases) EXPECT_EQ(FormatModuleFloat(c.value), c.text) << c.value;
}

TEST(ModuleInfo, ReaderTakesTheFirstKeyUpToTheNextSemicolon) {
  const std::string record = "sec=1.5;note_AIUEO=a;note_Count=2;prev_AIUEO=;x=a=b;y=tail";
  const struct {
    const char* key;
    const char* text;
    int32_t integer;
    double real;
  } cases[] = {
      {"sec", "1.5", -1, 1.5},     {"note_AIUEO", "a", -1, 0.0}, {"note_Count", "2", 2, 2.0},
      {"prev_AIUEO", "", -1, 0.0}, {"x", "a=b", -1, 0.0},        {"y", "tail", -1, 0.0},
      {"missing", "", -1, 0.0},    {"Sec", "", -1, 0.0},         {"AIUEO", "a", -1, 0.0},
  };
  // Key matching is case-sensitive, so "Sec" misses. "AIUEO" still finds the value of note_AIUEO.
  // A value that is missing, empty or not an integer reads as -1 ("1.5" included), and a
  // non-number reads as the real 0.0.
  for (const auto& c : cases) {
    EXPECT_EQ(GetModuleInfoText(record, c.key), c.text) << c.key;
    EXPECT_EQ(GetModuleInfoInt(record, c.key), c.integer) << c.key;
    EXPECT_DOUBLE_EQ(GetModuleInfoFloat(record, c.key), c.real) << c.key;
  }
}

TEST(ModuleInfo, ReaderOfAnEmptyRecord) {
  std::string r = "stale";
  // The result goes into the first argument, and the stale content is cleared when the record is
  // empty.
  GetModuleInfoSub(r, "", "sec");
  EXPECT_EQ(r, "");
  EXPECT_EQ(GetModuleInfoInt("", "note_Count"), -1);
  EXPECT_EQ(GetModuleInfoFloat("", "sec"), 0.0);
}

TEST(ModuleInfo, WrittenRecordsReadBack) {
  std::string s;
  AddModuleInfo(s, "sec", 1.0 / 3.0);
  AddModuleInfo(s, "note_Count", -7);
  AddModuleInfo(s, "note_Lyric", std::string_view("あ"));
  // The real comes back as its printed 15-digit value rather than exactly 1/3; EXPECT_DOUBLE_EQ
  // allows that last-bit difference.
  EXPECT_DOUBLE_EQ(GetModuleInfoFloat(s, "sec"), 0.333333333333333);
  EXPECT_EQ(GetModuleInfoInt(s, "note_Count"), -7);
  EXPECT_EQ(GetModuleInfoText(s, "note_Lyric"), "あ");
}

}  // namespace
}  // namespace p2
