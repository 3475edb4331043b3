/*
 * Tests the text helpers: UTF-8, UTF-16 and CP932 conversion with replacement of invalid input,
 * line splitting, trimming, case-insensitive comparison and ReplaceAll. It then tests the number
 * and date text of NumberText. The float test demands both fixed tables and a bitwise round trip
 * of FormatFloat through ParseFloat for 100000 random bit patterns.
 */
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "foundation/NumberText.h"

using namespace p2;

TEST(StringUtils, Utf16RoundTripKeepsPairsAndReplacesLoneSurrogates) {
  const std::string text = "a\xE3\x81\x82\xF0\x9F\x8E\xB5";  // a, あ, U+1F3B5
  const std::u16string wide = Utf8ToUtf16(text);
  // Three code points, the last outside the basic plane, so four UTF-16 units.
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  // A lone high surrogate cannot be encoded and becomes the replacement character.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  // A surrogate encoded as UTF-8 is invalid, and each of its three bytes becomes a separate
  // replacement.
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), std::u16string(u"\uFFFD\uFFFD\uFFFD"));  // maximal subparts
}

TEST(StringUtils, Cp932DecodesAndReplacesInvalidBytes) {
  EXPECT_EQ(Cp932ToUtf8("\x82\xA0"), "\xE3\x81\x82");  // あ
  EXPECT_EQ(Cp932ToUtf8("ab"), "ab");
  // A lead byte with no trail byte at the end yields one replacement after 'a'.
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");  // truncated pair
  EXPECT_EQ(Utf8ToCp932("\xE3\x81\x82"), "\x82\xA0");
}

TEST(StringUtils, SplitLinesAcceptsAllThreeBreaks) {
  const std::vector<std::string> expected{"a", "b", "", "c"};
  // CRLF, LF and CR each end a line. LF followed by CR counts as two breaks, giving the empty
  // line, and a final break adds no empty line.
  EXPECT_EQ(SplitLines("a\r\nb\n\rc"), expected);
  EXPECT_EQ(SplitLines("a\r\nb\n\nc\r\n"), expected);
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(StringUtils, TrimAndSameText) {
  // Tabs, CR and LF count as spaces at both ends; the inner space is kept.
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_TRUE(SameText("Root", "rOOT"));
  EXPECT_FALSE(SameText("Root", "Roots"));
}

TEST(StringUtils, ReplaceAllGoesLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"a b　c ", " ", "", "ab　c"},
      {"aaa", "aa", "b", "ba"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"\\n\\\\", "\\", "\\\\", "\\\\n\\\\\\\\"},
      {"x", "y", "z", "x"},
      {"x", "", "z", "x"},
      {"", "a", "b", ""},
  };
  // Matches are found left to right without overlap, and inserted text is not searched again. So
  // 'aaa' with 'aa'→'b' gives 'ba', and 'a'→'aa' only doubles each 'a'. An empty search text
  // changes nothing, and the full-width space is not an ASCII space.
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << c.text << " " << c.from;
}

TEST(NumberText, FloatsAreTheShortestGeneralDecimalsThatReadBack) {
  const std::pair<double, const char*> cases[] = {
      // Short numbers keep their short text.
      {0, "0"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {500000, "500000"},
      {123456789.125, "123456789.125"},
      {0.0001, "0.0001"},
      {100000000000000, "100000000000000"},
      // Fifteen digits would read back as another number.
      {0.1 + 0.2, "0.30000000000000004"},
      {-1.0 / 3.0, "-0.3333333333333333"},
      {3.4285714285714284, "3.4285714285714284"},
      {1440 / 480.0 * (60000000.0 / 140) / 1e6, "1.2857142857142856"},  // a beat at 140 bpm
      {60000000.0 / 140, "428571.4285714286"},
      {123456789012345.67, "123456789012345.67"},
      {999999999999999.9, "999999999999999.9"},
      // The exponent form below 1e-4 and from 1e15 on.
      {1e-7, "1e-07"},
      {9.999e-5, "9.999e-05"},
      {-1.0 / 3e5, "-3.3333333333333333e-06"},
      {1e15, "1e+15"},
      {-2.5e17, "-2.5e+17"},
      {1.0 / 3e-20, "3.333333333333333e+19"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FormatFloat(value), text);
    EXPECT_EQ(ParseFloat(text), value) << text << " reads back as the same value";
  }
  // The fixed seed keeps the random cases the same on every run.
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t bits = random();
    double value = 0;
    // Reinterprets random bits as a double, which reaches subnormals and every exponent;
    // non-finite values are skipped, as ParseFloat rejects them.
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = FormatFloat(value);
    const std::optional<double> read = ParseFloat(text);
    ASSERT_TRUE(read) << text;
    // Compares bits, not values, so even the sign of zero must survive the round trip.
    ASSERT_EQ(std::memcmp(&*read, &value, sizeof value), 0) << text << " reads back as another number";
  }
  EXPECT_EQ(FormatFixed(2.5, 2), "2.50");
  // Rounding to 0.00 drops the minus sign.
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  // ParseFloat accepts only a dot as decimal separator and returns no value for 'nan' or empty
  // text.
  EXPECT_FALSE(ParseFloat("1,5"));
  EXPECT_FALSE(ParseFloat("nan"));
  EXPECT_FALSE(ParseFloat(""));
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  // Surrounding spaces are ignored; text that is not a number gives the default.
  EXPECT_EQ(StrToIntDef(" 42 ", 7), 42);
}

TEST(NumberText, DateTimesRoundTripThroughIso) {
  TDateParts p{2026, 12, 13, 18, 38, 59, 123};
  const double value = EncodeDateTime(p);
  EXPECT_EQ(FormatDateTimeIso(value), "2026-12-13T18:38:59.123");
  // The ISO form keeps milliseconds, and parsing it gives back exactly the same double.
  EXPECT_EQ(ParseDateTime("2026-12-13T18:38:59.123").value(), value);
  EXPECT_EQ(ParseDateTime("12/13/2026 18:38:59").value(), EncodeDateTime({2026, 12, 13, 18, 38, 59, 0}));
  // Day 0 of the double date scale is 30 December 1899.
  EXPECT_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  // Month 13 makes the parse fail.
  EXPECT_FALSE(ParseDateTime("2026-13-01"));
}
