/*
 * Exercises the scenario page: the free functions that turn clipboard text into speaker names and
 * message lines and back, and the TFrameSerifScenario frame that runs them from Ctrl+V, Ctrl+C,
 * letter keys and Delete. The widget tests bind both lists to files in a per-test data folder
 * through ShowScenario. They then drive each list view's ReportView with key clicks and check both
 * the in-memory lists and what was written to disk.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "SerifUiFixture.h"
#include "dialogue/SerifScenario.h"
#include "dialogue/ui/FrameSerifScenario.h"

using namespace p2;

// Three lines carry a speaker sign, one name in another case and one line using the ASCII sign,
// yet the return value and the list agree on two names, and the blank line adds nothing. The first
// name added is enabled with colour 0xFFFFFF, while the second takes its colour from the hex text,
// though the colour list passed in is empty.
TEST(SerifScenario, PastingSpeakersAddsEachNameOnce) {
  TSerifScenarioCharaList charas;
  TSerifAnalyzerCharaList colors;
  EXPECT_EQ(PasteScenarioCharas(charas, "Teacher＞Hello\r\nteacher>Bye\r\n\r\n女性1（やさしい）＞a", colors), 2);
  ASSERT_EQ(charas.Count(), 2);
  EXPECT_EQ(charas.GetCharas(0)->Name, "Teacher");
  EXPECT_TRUE(charas.GetCharas(0)->Enabled);
  EXPECT_EQ(charas.GetCharas(0)->Color, 0xFFFFFF);
  EXPECT_EQ(charas.GetCharas(1)->Color, ColorFromHexText("#E8F5FF"));
}

// Only the text after the sign is stored. The "＞Hello" copy shows the pasted speaker was not kept,
// a line without a sign is taken whole with an empty Chara, and whitespace-only lines are skipped.
TEST(SerifScenario, PastingLinesKeepsTheTextAfterTheSign) {
  TSerifScenarioMsgList msgs;
  EXPECT_TRUE(PasteScenarioMsgs(msgs, "Teacher＞Hello\nPlain text\n  \n"));
  ASSERT_EQ(msgs.Count(), 2);
  EXPECT_EQ(msgs.GetMsgs(0)->Serif, "Hello");
  EXPECT_EQ(msgs.GetMsgs(1)->Serif, "Plain text");
  EXPECT_EQ(msgs.GetMsgs(1)->Chara, "");
  EXPECT_FALSE(PasteScenarioMsgs(msgs, " \r\n＞ \r\n"));  // nothing to paste: the lines stay
  EXPECT_EQ(msgs.Count(), 2);
  EXPECT_EQ(CopyScenarioMsgs(msgs), "＞Hello\r\n＞Plain text\r\n");
}

namespace {

// Both lists point at files in the data folder before ShowScenario, so every save the frame makes
// lands there and can be reread.
struct ScenarioPage : ::testing::Test {
  p2test::SerifDataFolder Data;
  TSerifScenarioCharaList Charas;
  TSerifScenarioMsgList Msgs;
  TFrameSerifScenario Frame;

  void SetUp() override {
    Charas.Filename = Data.SerifFolder() + kScenarioCharaFile;
    Msgs.Filename = Data.SerifFolder() + kScenarioMsgFile;
    Frame.resize(400, 500);
    Frame.show();
    Frame.ShowScenario(&Charas, &Msgs);
  }
  // Key clicks go to the view's ReportView rather than to the TListViewEx itself, since that is
  // the widget whose focus the tests set.
  QWidget* Keys(TListViewEx* view) { return view->ReportView(); }
};

}  // namespace

// One four-line clipboard serves both pastes. As messages it gives four lines, the unsigned one
// kept whole, with row 0 selected and the file written at once; as names it gives three. Each
// letter key gives the selected name that key and steps the selection down, so A then B reach rows
// 0 and 1. On the message list a key sets the speaker whose key matches and also steps down: A, B,
// A fill rows 0 to 2 and leave row 3 selected.
TEST_F(ScenarioPage, PasteCastAssignKeysWalkLinesAndCopyBack) {
  QApplication::clipboard()->setText(QStringLiteral("つむぎ＞こんにちは\nずん太＞やあ\nつむぎ＞元気？\nナレーション"));
  QWidget* msgKeys = Keys(Frame.MsgView());
  QWidget* charaKeys = Keys(Frame.CharaView());
  msgKeys->setFocus();
  QTest::keyClick(msgKeys, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Msgs.Count(), 4);
  EXPECT_EQ(Msgs.GetMsgs(3)->Serif, "ナレーション");
  EXPECT_EQ(Frame.MsgView()->ItemIndex(), 0);
  EXPECT_TRUE(std::filesystem::exists(Msgs.Filename));

  charaKeys->setFocus();
  QTest::keyClick(charaKeys, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Charas.Count(), 3);
  Frame.CharaView()->SelectRow(0);
  QTest::keyClick(charaKeys, Qt::Key_A);
  QTest::keyClick(charaKeys, Qt::Key_B);  // the selection moved on
  EXPECT_EQ(Charas.GetCharas(0)->Key, "A");
  EXPECT_EQ(Charas.GetCharas(1)->Key, "B");
  EXPECT_EQ(Frame.CharaView()->Cells(0, 1), "B");

  msgKeys->setFocus();
  Frame.MsgView()->SelectRow(0);
  QTest::keyClick(msgKeys, Qt::Key_A);
  QTest::keyClick(msgKeys, Qt::Key_B);
  QTest::keyClick(msgKeys, Qt::Key_A);
  EXPECT_EQ(Frame.MsgView()->ItemIndex(), 3);
  QTest::keyClick(msgKeys, Qt::Key_Z);  // nobody has Z
  EXPECT_EQ(Msgs.GetMsgs(3)->Chara, "");
  EXPECT_EQ(Msgs.GetMsgs(1)->Chara, "ずん太");
  EXPECT_EQ(Frame.MsgView()->Cells(0, 2), "つむぎ");

  // Ctrl+C writes every message as speaker, full-width sign and text ending in CRLF, so the line
  // without a speaker starts with the bare sign.
  QTest::keyClick(msgKeys, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("つむぎ＞こんにちは\r\nずん太＞やあ\r\nつむぎ＞元気？\r\n＞ナレーション\r\n"));

  // Rereading the file into a fresh list proves the key assignments were saved, not only held in
  // memory.
  TSerifScenarioMsgList reread;
  reread.Filename = Msgs.Filename;
  reread.LoadFromFile();
  ASSERT_EQ(reread.Count(), 4);
  EXPECT_EQ(reread.GetMsgs(2)->Chara, "つむぎ");
}

// Deleting the last row selects the one before it, and deleting the only row leaves the view
// empty. A whitespace-only clipboard adds no messages; both pastes here go through the menu
// handlers instead of Ctrl+V.
TEST_F(ScenarioPage, DeletingRowsSelectsTheNeighbour) {
  QApplication::clipboard()->setText(QStringLiteral("A＞1\nB＞2"));
  Frame.MenuCharaPasteClick();
  QWidget* charaKeys = Keys(Frame.CharaView());
  charaKeys->setFocus();
  Frame.CharaView()->SelectRow(1);
  QTest::keyClick(charaKeys, Qt::Key_Delete);
  EXPECT_EQ(Charas.Count(), 1);
  EXPECT_EQ(Frame.CharaView()->ItemIndex(), 0);
  QTest::keyClick(charaKeys, Qt::Key_Delete);
  EXPECT_EQ(Charas.Count(), 0);
  EXPECT_EQ(Frame.CharaView()->ItemCount(), 0);

  QApplication::clipboard()->setText(QStringLiteral("   "));
  Frame.MenuMsgPasteClick();
  EXPECT_EQ(Msgs.Count(), 0);
}
