/*
 * Checks the plain rules behind the dialogue UI: card height from line breaks, tag text colour
 * from background luminance, toggling a final ! or ?, and moving a line break by one character. It
 * also covers converting between stored CRLF text and memo LF text, naming and reselecting scenes,
 * and the watch state machine with its status texts. Each function takes plain values or a string
 * by reference, so cases are listed as input and expected output.
 */
#include "dialogue/ui/SerifMsgText.h"

#include <gtest/gtest.h>

#include "dialogue/ui/SerifSceneTabRules.h"
#include "dialogue/ui/SerifWatchStatus.h"

using namespace p2;

// With a line height of 20 every case adds the same 22 + 12, so only the line count varies the
// result.
TEST(SerifMsgText, CardHeightGrowsOneRowPerLineFeed) {
  EXPECT_EQ(SerifCardHeight("あいう", 20, 6), 20 + 22 + 12);
  EXPECT_EQ(SerifCardHeight("あ\r\nい", 20, 6), 2 * 20 + 22 + 12);
  EXPECT_EQ(SerifCardHeight("あ\r\nい\r\nう", 20, 6), 3 * 20 + 22 + 12);
}

// White text is chosen when luminance is below the threshold, 186 unless given, and black at or
// above it. For these greys luminance equals each byte, so 0x81 (129) against 128 gives black and
// 0x7F (127) gives white.
TEST(SerifMsgText, ContrastColourFollowsLuminance) {
  EXPECT_EQ(SerifContrastColor(0x000000), 0xFFFFFF);
  EXPECT_EQ(SerifContrastColor(0xEEEEEE), 0x000000);
  EXPECT_EQ(SerifContrastColor(0x800000), 0xFFFFFF);  // navy
  EXPECT_EQ(SerifContrastColor(0xBBBBBB), 0x000000);  // luminance 187
  EXPECT_EQ(SerifContrastColor(0xB9B9B9), 0xFFFFFF);  // luminance 185: below 186 is white
  EXPECT_EQ(SerifContrastColor(0x818181, 128), 0x000000);
  EXPECT_EQ(SerifContrastColor(0x7F7F7F, 128), 0xFFFFFF);
}

// A final sign of either width is removed together with trailing spaces and CRLF. With no sign,
// the full-width one is appended. Blank or empty text is left as is, and the function returns
// false.
TEST(SerifMsgText, FinalSignToggles) {
  struct Case {
    const char* voice;
    bool question;
    const char* expected;
    bool changed;
  } cases[] = {
      {"行くよ!", false, "行くよ", true},
      {"行くよ", false, "行くよ！", true},
      {"行くよ！ \r\n", false, "行くよ", true},
      {"  ", false, "  ", false},
      {"本当?", true, "本当", true},
      {"本当", true, "本当？", true},
      {"本当？", true, "本当", true},
      {"", true, "", false},
  };
  for (const Case& c : cases) {
    std::string voice = c.voice;
    EXPECT_EQ(c.question ? SerifToggleQuestion(voice) : SerifToggleExclamation(voice), c.changed) << c.voice;
    EXPECT_EQ(voice, c.expected) << c.voice;
  }
}

// Prev moves the break at lineIndex one character left, or inserts one before the last character
// when there is none. Next moves it one right, dropping it when it would end the text. A break at
// the start or touching another break stays put, and a single character gets none. In the last
// case lineIndex 1 picks the second break, so "い\r\nうえお" becomes "いう\r\nえお".
TEST(SerifMsgText, BreakMoves) {
  struct Case {
    const char* voice;
    bool next;
    int lineIndex;
    const char* expected;
  } cases[] = {
      {"あいうえ", false, 0, "あいう\r\nえ"},  // none yet: one before the last character
      {"あいう\r\nえ", false, 0, "あい\r\nうえ"},
      {"あ\r\nいうえ", false, 0, "\r\nあいうえ"},
      {"\r\nあいう", false, 0, "\r\nあいう"},      // at the start
      {"あ\r\n\r\nい", false, 1, "あ\r\n\r\nい"},  // directly after another break
      {"あ", false, 0, "あ"},                      // one character: no break
      {"あいう\r\nえ", true, 0, "あいうえ"},       // before the last character: dropped
      {"あ\r\nいうえ", true, 0, "あい\r\nうえ"},
      {"あ\r\n\r\nい", true, 0, "あ\r\n\r\nい"},  // directly before another break
      {"あいう", true, 0, "あいう"},              // none: nothing
      {"あ\r\nい\r\nうえお", true, 1, "あ\r\nいう\r\nえお"},
  };
  for (const Case& c : cases) {
    std::string voice = c.voice;
    if (c.next)
      SerifBreakMoveNext(voice, c.lineIndex);
    else
      SerifBreakMovePrev(voice, c.lineIndex);
    EXPECT_EQ(voice, c.expected) << c.voice << (c.next ? " next" : " prev");
  }
}

// The return value tells whether the text changed: true while the break can still move left, false
// once it sits at the start.
TEST(SerifMsgText, BreakMovesBackToTheStartStopThere) {
  std::string voice = "あい\r\nう";
  EXPECT_TRUE(SerifBreakMovePrev(voice, 0));
  EXPECT_EQ(voice, "あ\r\nいう");
  EXPECT_TRUE(SerifBreakMovePrev(voice, 0));
  EXPECT_EQ(voice, "\r\nあいう");
  EXPECT_FALSE(SerifBreakMovePrev(voice, 0));
}

// Memo text uses LF and stored text uses CRLF. SerifBreakCount is held to 2 on text that mixes
// both forms and ends in a break.
TEST(SerifMsgText, MemoLinesBecomeCrLf) {
  EXPECT_EQ(SerifVoiceFromMemo("a\nb\r\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(SerifMemoFromVoice("a\r\nb"), "a\nb");
  EXPECT_EQ(SerifBreakCount("a\r\nb\nc\r\n"), 2);
}

// Numeric names are incremented and padded to at least two digits, so "1" gives "02" and "99"
// gives "100". A non-numeric, negative or empty last name gives the fixed new-scene name, and no
// last scene gives "01".
TEST(SerifSceneTabRules, NamesOfAddedScenes) {
  const struct {
    const char* last;
    const char* expected;
  } cases[] = {{"09", "10"}, {"99", "100"}, {"1", "02"}, {"序章", "新シーン"}, {"-1", "新シーン"}, {"", "新シーン"}};
  for (const auto& c : cases) {
    const std::string last = c.last;
    EXPECT_EQ(NextSceneName(&last), c.expected) << c.last;
  }
  EXPECT_EQ(NextSceneName(nullptr), "01");
}

// Arguments are the deleted index and the count before deletion; only deleting the last index
// moves the selection back one.
TEST(SerifSceneTabRules, SelectionAfterDelete) {
  EXPECT_EQ(SceneIndexAfterDelete(2, 3), 1);  // the last: the one before
  EXPECT_EQ(SceneIndexAfterDelete(0, 3), 0);  // any other: the one moving in
  EXPECT_EQ(SceneIndexAfterDelete(1, 3), 1);
}

// NextWatchState's second argument decides whether Watch goes on to Send or back to Standby, and
// Send returns to Standby. SerifWatchStatusOf reports a missing list, then an empty list, then a
// first watcher without a folder; in that folder case it also disables the button. Once the folder
// is set, the button label follows the state.
TEST(SerifWatchStatus, StatesAndTexts) {
  using S = TSerifWatchState;
  EXPECT_EQ(NextWatchState(S::swsStandby, false), S::swsWatch);
  EXPECT_EQ(NextWatchState(S::swsWatch, false), S::swsStandby);
  EXPECT_EQ(NextWatchState(S::swsWatch, true), S::swsSend);
  EXPECT_EQ(NextWatchState(S::swsSend, true), S::swsStandby);

  EXPECT_EQ(SerifWatchStatusOf(nullptr, S::swsStandby, false).Text, "台本が開かれていません");
  TSerifWatcherList watchers;
  EXPECT_EQ(SerifWatchStatusOf(&watchers, S::swsStandby, false).Text, "監視するアプリが設定されていません");
  watchers.AddNew();
  watchers.AddNew()->Folder = "/later";
  const auto noFolder = SerifWatchStatusOf(&watchers, S::swsWatch, false);
  EXPECT_EQ(noFolder.Text, "監視フォルダが設定されていません");  // only the first watcher counts
  EXPECT_FALSE(noFolder.ButtonEnabled);
  watchers.GetWatchers(0)->Folder = "/out";
  EXPECT_EQ(SerifWatchStatusOf(&watchers, S::swsStandby, false).Button, "開始");
  EXPECT_EQ(SerifWatchStatusOf(&watchers, S::swsWatch, false).Button, "停止");
  EXPECT_EQ(SerifWatchStatusOf(&watchers, S::swsWatch, true).Button, "流入");
  const auto sending = SerifWatchStatusOf(&watchers, S::swsSend, true);
  EXPECT_EQ(sending.Text, "流入中");
  EXPECT_EQ(sending.Color, TSerifStatusColor::Blue);
}
