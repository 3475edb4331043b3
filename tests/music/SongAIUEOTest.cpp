/*
 * Checks the kana-to-vowel table of TSongAIUEO: its row count and order, which lyrics count as
 * voiced and which vowel each gives, the long-vowel signs, and that a two-letter romaji row
 * matches only the whole text.
 */
#include "music/SongAIUEO.h"

#include <gtest/gtest.h>

using namespace p2;

// 167 key=vowel rows. The first six are romaji, with wo at index 5, and hiragana start at index 6.
TEST(SongAIUEO, TableHasEveryKanaOnceInOrder) {
  const TSongAIUEO dic;
  ASSERT_EQ(dic.Rows().size(), 167u);
  EXPECT_EQ(dic.Rows().front(), "a=a");
  EXPECT_EQ(dic.Rows()[5], "wo=o");
  EXPECT_EQ(dic.Rows()[6], "あ=a");
  EXPECT_EQ(dic.Rows().back(), "ヴ=u");
}

struct TVowelCase {
  const char* Lyric;
  bool Voice;
  const char* Vowel;
};

// Sokuon and ん give n. A space and long-vowel signs are voiced but have no vowel. Consonant
// letters, punctuation, ゐ, half-width kana and hiragana ゔ are unvoiced, while katakana ヴ is u.
TEST(SongAIUEO, VoiceAndVowelOfSingleCharacters) {
  const TVowelCase cases[] = {
      {"か", true, "a"}, {"き", true, "i"}, {"ッ", true, "n"}, {"っ", true, "n"}, {"ん", true, "n"}, {"ン", true, "n"},
      {"ヴ", true, "u"}, {"を", true, "o"}, {"ヲ", true, "o"}, {"ゃ", true, "a"}, {"ュ", true, "u"}, {"ょ", true, "o"},
      {"ぉ", true, "o"}, {"ァ", true, "a"}, {"ぱ", true, "a"}, {"A", true, "a"},  {"e", true, "e"},  {"O", true, "o"},
      {"k", false, ""},  {"n", false, ""},  {"、", false, ""}, {"!", false, ""},  {"ゐ", false, ""}, {"ｱ", false, ""},
      {"ゔ", false, ""}, {" ", true, ""},   {"ー", true, ""},  {"－", true, ""},  {"-", true, ""},   {"", false, ""},
  };
  const TSongAIUEO dic;
  for (const auto& c : cases) {
    EXPECT_EQ(dic.IsVoice(c.Lyric), c.Voice) << c.Lyric;
    EXPECT_EQ(dic.LyricToAIUEO(c.Lyric), c.Vowel) << c.Lyric;
  }
}

TEST(SongAIUEO, LongVowelSigns) {
  const TSongAIUEO dic;
  for (const char* sign : {"ー", "－", "-", " "}) EXPECT_TRUE(dic.IsLongVowel(sign)) << sign;
  // Only a single sign counts; doubled signs, tildes and a double space do not.
  for (const char* other : {"", "ーー", "~", "〜", "あ", "  "}) EXPECT_FALSE(dic.IsLongVowel(other)) << other;
}

TEST(SongAIUEO, TwoLetterRowMatchesOnlyWholeText) {
  const TSongAIUEO dic;
  EXPECT_EQ(dic.LyricToAIUEO("wo"), "o");
  EXPECT_EQ(dic.LyricToAIUEO("WO"), "o");
  EXPECT_EQ(dic.LyricToAIUEO("w"), "");
}
