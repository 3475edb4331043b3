/*
 * Checks that ParseAliasText turns "[n]" object headings, "[n.m]" effect headings and key=value
 * lines into timeline objects, and that FormatAliasText writes them back as the same CRLF text.
 * Bad input is refused with a message that starts with the line number. One test feeds every
 * prefix of a sample, so a text cut off anywhere must either parse or come with an error.
 */
#include "host/AliasText.h"

#include <gtest/gtest.h>

namespace p2 {
namespace {

// The sample covers a four-number frame, an unknown header key (group), an item with an escaped
// line break, and an empty value. It uses CRLF throughout so that the round trip can be compared
// byte for byte.
const char* const kTwoObjects =
    "[0]\r\nlayer=1\r\nframe=0,10,80,90\r\ngroup=3\r\n"
    "[0.0]\r\neffect.name=セリフ入力@Pelmora2_Script\r\nセリフ=a\\nb\r\n"
    "[0.1]\r\neffect.name=標準描画\r\nX=0.00\r\n合成モード=通常モード\r\n"
    "[1]\r\nlayer=2\r\nframe=5,20\r\n"
    "[1.0]\r\neffect.name=音声ファイル\r\n再生位置=0.000,2.500,再生範囲,0\r\nYUV=\r\n";

TEST(AliasText, ParsesObjectsEffectsAndItemsInOrder) {
  std::string error;
  const auto objects = ParseAliasText(kTwoObjects, &error);
  ASSERT_TRUE(objects) << error;
  ASSERT_EQ(objects->size(), 2u);
  const TTimelineObject& first = (*objects)[0];
  EXPECT_EQ(first.Layer, 1);
  // From frame=0,10,80,90, the first and last numbers become FrameStart 0 and FrameEnd 90. The
  // inner 10 and 80 are kept as Positions.
  EXPECT_EQ(first.FrameStart, 0);
  EXPECT_EQ(first.FrameEnd, 90);
  EXPECT_EQ(first.Positions, (std::vector<int32_t>{10, 80}));
  EXPECT_EQ(first.Group, 3);
  ASSERT_EQ(first.Effects.size(), 2u);
  EXPECT_EQ(first.Effects[0].Name, "セリフ入力@Pelmora2_Script");
  // The backslash-n in the value stays as two characters; the parser does not unescape it.
  EXPECT_EQ(*first.Effects[0].FindItem("セリフ"), "a\\nb");
  EXPECT_EQ(first.FindEffect("標準描画")->Items.size(), 2u);
  // "YUV=" gives an item whose value is the empty text, not a missing item.
  EXPECT_EQ(*(*objects)[1].Effects[0].FindItem("YUV"), "");
}

TEST(AliasText, WritesBackWhatItRead) {
  const auto objects = ParseAliasText(kTwoObjects);
  ASSERT_TRUE(objects);
  // Equality here means item order, spellings such as "X=0.00" and the final CRLF all survive the
  // round trip as read.
  EXPECT_EQ(FormatAliasText({&(*objects)[0], &(*objects)[1]}), kTwoObjects);
}

TEST(AliasText, AcceptsLfAndSignatureAndKeepsUnknownHeaderKeys) {
  // The input has a UTF-8 signature, LF endings, a blank line and an unknown key. The output drops
  // the signature and the blank line, writes CRLF, and keeps focus=1 in its place.
  const auto objects = ParseAliasText("\xEF\xBB\xBF[0]\nlayer=0\nframe=0,9\nfocus=1\n\n[0.0]\neffect.name=図形\n");
  ASSERT_TRUE(objects);
  EXPECT_EQ(FormatAliasText((*objects)[0]), "[0]\r\nlayer=0\r\nframe=0,9\r\nfocus=1\r\n[0.0]\r\neffect.name=図形\r\n");
  // An empty text is an empty list of objects, not a failure.
  EXPECT_TRUE(ParseAliasText("")->empty());
}

TEST(AliasText, RefusesWhatIsNotAliasText) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"layer=1\r\n", "1 行目: 最初のオブジェクトの見出しより前にキーがあります"},
      {"[0]\r\nframe=0,9\r\n", "2 行目: オブジェクトにレイヤーがありません"},
      {"[0]\r\nlayer=1\r\n[0.0]\r\neffect.name=x\r\n", "3 行目: オブジェクトにフレームがありません"},
      {"[0]\r\nlayer=-1\r\nframe=0,9\r\n", "2 行目: レイヤーの値が正しくありません: -1"},
      {"[0]\r\nlayer=1\r\nframe=9,0\r\n", "3 行目: フレームの値が正しくありません: 9,0"},
      {"[0]\r\nlayer=1\r\nframe=7\r\n", "3 行目: フレームの値が正しくありません: 7"},
      {"[0]\r\nlayer=1\r\nframe=0,x\r\n", "3 行目: フレームの値が正しくありません: 0,x"},
      {"[0]\r\nlayer=1\r\nframe=0,9\r\n[1.0]\r\n", "4 行目: オブジェクトの外にエフェクトがあります"},
      {"[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\nX=1\r\n",
       "5 行目: エフェクトは effect.name で始まらなければなりません"},
      {"[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\n", "4 行目: エフェクトに effect.name がありません"},
      {"[name]\r\n", "1 行目: 扱えない見出しです: [name]"},
      {"[0]\r\nno equals sign\r\n", "2 行目: キー=値 の行ではありません"},
  };
  // Each case must give no result and exactly the expected message. A missing frame is reported on
  // the line where the object ends: the next heading, or one past the last line.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseAliasText(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(AliasText, EveryTruncationParsesOrFailsCleanly) {
  const std::string text = kTwoObjects;
  // The length runs up to and including the full size. A prefix that parses passes; one that fails
  // must carry a message, and a crash would also end the run.
  for (size_t length = 0; length <= text.size(); ++length) {
    std::string error;
    const auto objects = ParseAliasText(std::string_view(text).substr(0, length), &error);
    if (!objects) {
      EXPECT_FALSE(error.empty()) << length;
    }
  }
}

}  // namespace
}  // namespace p2
