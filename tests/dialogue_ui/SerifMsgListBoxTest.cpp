/*
 * Tests the message card list of TFrameSerifSceneMsg on three lines of one, two and three rows,
 * spoken by a cast member and by a name missing from the cast. Card height is the row count times
 * LineHeight plus CharaHeight plus 12, so most checks measure a card to count the CRLF breaks in
 * its text. Edits come from a QPlainTextEdit opened by double-click or BeginEdit, from sign and
 * break keys on the list, and from toolbar buttons. Key edits start TimerKeySave and report
 * OnChange only when it fires, while moves and ended edits report at once.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "SerifUiFixture.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/SerifMsgText.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "foundation/ui/ToolbarCaptions.h"

using namespace p2;

namespace {

struct MsgFrame : ::testing::Test {
  TSerifSceneMsgList Msgs;
  TSerifCharaList Cast;
  TSerifConfigItem Config;
  TFrameSerifSceneMsg Frame;
  // Taken from Frame during construction; Frame is declared above, so it already exists.
  TSerifSceneMsgListBoxEditor* Box = Frame.ListBox();
  int Changes = 0;

  void SetUp() override {
    Cast.AddChara("甲")->ColorBack = 0x000000;
    p2test::AddMsg(Msgs, "甲", "一行");
    p2test::AddMsg(Msgs, "乙", "二行目の\r\nセリフ");
    p2test::AddMsg(Msgs, "甲", "三行の\r\nセリフ\r\nです");
    Frame.OnChange = [this](TFrameSerifSceneMsg*) { ++Changes; };
    Frame.resize(300, 500);
    Frame.show();
    Frame.ShowList("/nowhere/", &Msgs, &Cast, &Config);
    QApplication::processEvents();
  }
  // Forces a layout first so the height reflects the text as it is now rather than the last
  // laid-out size.
  int CardHeight(int row) {
    Box->doItemsLayout();
    return Box->visualItemRect(Box->item(row)).height();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Box, key, mods); }
  // Only '!' and '?' are passed; any other character would be sent with the question-mark key
  // code.
  void Type(QChar ch) {
    const Qt::Key key = ch == u'!' ? Qt::Key_Exclam : Qt::Key_Question;
    p2test::TypeChar(Box, key, QString(ch));
  }
};

}  // namespace

// Each CRLF adds one LineHeight, so the three cards differ by exactly one LineHeight each.
TEST_F(MsgFrame, CardsAreOneRowHigherPerLine) {
  const int lineHeight = Box->LineHeight();
  ASSERT_EQ(Box->count(), 3);
  EXPECT_EQ(CardHeight(0), lineHeight + Box->CharaHeight() + 12);
  EXPECT_EQ(CardHeight(1), 2 * lineHeight + Box->CharaHeight() + 12);
  EXPECT_EQ(CardHeight(2), 3 * lineHeight + Box->CharaHeight() + 12);
}

// OnRequestChara takes the colour from the cast member's ColorBack, 0x000000 for 甲. It leaves the
// passed grey alone for 乙, who is not in the cast, and rendering must then paint both tags.
TEST_F(MsgFrame, TagColourComesFromTheCastAndGreyOtherwise) {
  std::string chara;
  TColor color = kSerifTagGrey;
  Box->OnRequestChara(Box, 0, chara, color);
  EXPECT_EQ(color, 0x000000);
  color = kSerifTagGrey;
  Box->OnRequestChara(Box, 1, chara, color);
  EXPECT_EQ(color, kSerifTagGrey);
  // Both cards paint without trouble, the dark tag with white text.
  QImage picture(Frame.size(), QImage::Format_ARGB32);
  Frame.render(&picture);
}

// Shift+Return adds a row in the memo and grows it by one LineHeight. Return ends the edit and
// stores the text with CRLF breaks, so the card grows one row too. Escape drops the typed "xyz"
// but still reports a change.
TEST_F(MsgFrame, InPlaceEditAppliesOnEnterAndDropsOnEscape) {
  Box->setFocus();
  Box->SetItemIndex(0);
  const QPointF at = Box->visualItemRect(Box->item(0)).center();
  QMouseEvent dblClick(QEvent::MouseButtonDblClick, at, Box->viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box->viewport(), &dblClick);
  ASSERT_TRUE(Box->IsEditing());
  QPlainTextEdit* memo = Box->Memo();
  const int oneRow = memo->height();
  QTest::keyClick(memo, Qt::Key_End);
  QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(memo, "abc");
  EXPECT_EQ(memo->height(), oneRow + Box->LineHeight());  // one more text row
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_FALSE(Box->IsEditing());
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行\r\nabc");
  EXPECT_EQ(CardHeight(0), 2 * Box->LineHeight() + Box->CharaHeight() + 12);
  EXPECT_EQ(Changes, 1);

  Box->SetItemIndex(1);
  Box->BeginEdit();
  QTest::keyClicks(Box->Memo(), "xyz");
  QTest::keyClick(Box->Memo(), Qt::Key_Escape);
  EXPECT_FALSE(Box->IsEditing());
  EXPECT_EQ(Msgs.GetMsgs(1)->Voice, "二行目の\r\nセリフ");
  EXPECT_EQ(Changes, 2);  // ending always reports
}

// Rows drawn taller than the memo was sized for (a Japanese fallback font):
// a new line must still not scroll the first one out of view.
TEST_F(MsgFrame, InPlaceEditNeverScrollsItsFirstLineAway) {
  // The font is doubled after the memo was sized, so each row is taller than the space planned for
  // it. Adding a third row must keep the scroll bar at 0 and the top-left point on the first
  // block, also after Up and Down.
  Box->setFocus();
  Box->SetItemIndex(1);
  Box->BeginEdit();
  ASSERT_TRUE(Box->IsEditing());
  QPlainTextEdit* memo = Box->Memo();
  QFont tall = memo->font();
  tall.setPixelSize(QFontInfo(tall).pixelSize() * 2);
  memo->setFont(tall);
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(memo, "abc");
  EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
  EXPECT_EQ(memo->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
  QTest::keyClick(memo, Qt::Key_Up);
  QTest::keyClick(memo, Qt::Key_Down);
  EXPECT_EQ(memo->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
  QTest::keyClick(memo, Qt::Key_Escape);
  EXPECT_EQ(Msgs.GetMsgs(1)->Voice, "二行目の\r\nセリフ");
}

// '!' adds a full-width sign and a second '!' removes it; '?' adds the full-width question mark.
// Left on a line with no break inserts one before the last character, giving "一行\r\n？", and Right
// drops it again. Nothing is reported until TimerKeySave fires. On the three-row line, Ctrl+Right
// steps LineIndex to the second break and stops there. Left then moves that break one character
// back: "セリフ\r\nです" becomes "セリ\r\nフです".
TEST_F(MsgFrame, KeysToggleSignsAndMoveBreaksThenSaveAfterASecond) {
  Box->setFocus();
  Box->SetItemIndex(0);
  Type('!');
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行！");
  Type('!');
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行");
  Type('?');
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行？");
  Key(Qt::Key_Left);  // no break yet: one before the last character
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行\r\n？");
  EXPECT_EQ(CardHeight(0), 2 * Box->LineHeight() + Box->CharaHeight() + 12);
  Key(Qt::Key_Right);
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行？");
  EXPECT_TRUE(Frame.TimerKeySave().isActive());
  EXPECT_EQ(Changes, 0);
  EXPECT_TRUE(p2test::WaitFor([&] { return Changes == 1; }));

  Box->SetItemIndex(2);
  Key(Qt::Key_Right, Qt::ControlModifier);  // the second break
  EXPECT_EQ(Box->LineIndex(), 1);
  Key(Qt::Key_Right, Qt::ControlModifier);  // there is no third
  EXPECT_EQ(Box->LineIndex(), 1);
  Key(Qt::Key_Left);
  EXPECT_EQ(Msgs.GetMsgs(2)->Voice, "三行の\r\nセリ\r\nフです");
}

// Ctrl+Down swaps the line with the next and the selection follows; Ctrl+Up at the top changes
// nothing, so two changes in all. Delete asks through Confirm and keeps the line on mrCancel.
// ItemDelete with mrOk asks again, removes the line from list and box, and raises OnChange after
// removal, when the count is already 2.
TEST_F(MsgFrame, MovingAndDeletingMessages) {
  Box->setFocus();
  Box->SetItemIndex(0);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Msgs.GetMsgs(1)->Voice, "一行");
  EXPECT_EQ(Box->currentRow(), 1);
  EXPECT_EQ(Changes, 1);
  Key(Qt::Key_Up, Qt::ControlModifier);
  Key(Qt::Key_Up, Qt::ControlModifier);  // already first
  EXPECT_EQ(Msgs.GetMsgs(0)->Voice, "一行");
  EXPECT_EQ(Changes, 2);

  std::vector<std::string> asked;
  int answer = mrCancel;
  Frame.Confirm = [&](const std::string& q) {
    asked.push_back(q);
    return answer;
  };
  Box->SetItemIndex(1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Msgs.Count(), 3);  // refused
  answer = mrOk;
  int changesAtDelete = -1;
  Frame.OnChange = [&](TFrameSerifSceneMsg*) { changesAtDelete = Msgs.Count(); };
  Frame.ItemDelete();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(Msgs.Count(), 2);
  EXPECT_EQ(Box->count(), 2);
  EXPECT_EQ(changesAtDelete, 2);  // the scene is saved without the message
}

// Outside the editor both send buttons are disabled and ItemSend leaves IsOutput false. Toolbar
// button index 2 moves the selected line down, as Ctrl+Down does.
TEST_F(MsgFrame, ToolBarButtonsAndSendingOutsideTheEditor) {
  EXPECT_FALSE(Frame.ToolButton("送信")->isEnabled());
  EXPECT_FALSE(Frame.ToolButton("全送")->isEnabled());
  EXPECT_EQ(Frame.ToolButton("削除")->toolTip(), QStringLiteral("セリフデータ削除"));
  Box->SetItemIndex(0);
  Frame.ToolBar()->OnButtonClick(Frame.ToolBar(), 2);  // "下へ"
  EXPECT_EQ(Msgs.GetMsgs(1)->Voice, "一行");
  Frame.ItemSend();  // outside the editor nothing is placed
  EXPECT_FALSE(Msgs.GetMsgs(1)->IsOutput);
}

// AddList appends a new item with the same text rather than the analysed item itself, and
// refreshes the box.
TEST_F(MsgFrame, AnalysedMessagesAreCopiedIn) {
  TSerifSceneMsgList analysed;
  p2test::AddMsg(analysed, "甲", "新しい");
  Frame.AddList(analysed);
  ASSERT_EQ(Msgs.Count(), 4);
  EXPECT_EQ(Msgs.GetMsgs(3)->Voice, "新しい");
  EXPECT_NE(Msgs.GetMsgs(3), analysed.GetMsgs(0));
  EXPECT_EQ(Box->count(), 4);
}
