// Sending scenes and correcting lines against the stand-in editor.
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "SerifUiFixture.h"
#include "dialogue/AviUtl2Serif.h"
#include "dialogue/ui/FrameSerifAlias.h"
#include "dialogue/ui/FrameSerifEdit.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ToolbarCaptions.h"
#include "host/Host.h"

#include <fstream>

using namespace p2;
namespace fs = std::filesystem;

namespace {

// The fixture sets the globals EditHandle and InsideEditorFlag from the host so the frames behave
// as inside the editor, and TearDown clears them because every test shares them. Cast member 甲
// puts dialogue on layer 1 and audio on layer 2. Three lines are added with 1.0, 0.5 and 0.5 as
// the last argument, and the timeline cursor starts at frame 100.
struct HostUi : ::testing::Test {
  p2test::SerifDataFolder Data;
  THost Host;
  TTimeline& Timeline = Host.Timeline();
  TSerifSceneList Scenes;
  TSerifCharaList Cast;
  TSerifConfigItem Config;
  TSerifSceneMsgList* Msgs = nullptr;

  void SetUp() override {
    EditHandle = Host.EditHandle();
    InsideEditorFlag = true;
    TSerifCharaItem* a = Cast.AddChara("甲");
    a->LayerSerif = 1;
    a->LayerWave = 2;
    Msgs = &Scenes.AddNew()->Msgs();
    p2test::AddMsg(*Msgs, "甲", "一つ目", 1.0);
    p2test::AddMsg(*Msgs, "甲", "二つ目", 0.5);
    p2test::AddMsg(*Msgs, "甲", "三つ目", 0.5);
    Timeline.CursorFrame = 100;
  }
  void TearDown() override {
    EditHandle = nullptr;
    InsideEditorFlag = false;
  }
};

}  // namespace

// Sending all lines places them after the cursor. The first line's dialogue object, carrying the
// script effect, and its audio object both start at frame 101 on their layers, and the second
// line's text is found at frame 134. Every line is flagged IsOutput, and one change is reported
// for the whole send.
TEST_F(HostUi, SendingTheSceneCreatesDialogueAndAudioObjects) {
  TFrameSerifSceneMsg frame;
  int changes = 0;
  frame.OnChange = [&](TFrameSerifSceneMsg*) { ++changes; };
  frame.ShowList("/project/", Msgs, &Cast, &Config);
  frame.show();
  EXPECT_TRUE(frame.ToolButton("送信")->isEnabled());
  frame.ItemSendAll();
  EXPECT_EQ(changes, 1);
  const TTimelineObject* line = Timeline.Find(1, 101);
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->FindEffect("セリフ入力@Pelmora2_Script"), nullptr);
  EXPECT_NE(Timeline.Find(2, 101), nullptr);
  EXPECT_EQ(GetSerifObjectText(1, 134), "二つ目");
  for (const auto& msg : *Msgs) EXPECT_TRUE(msg->IsOutput);
}

// Return sends the current line, steps to the next row and reports a change per send. The second
// line starts after the cursor the first send left, one frame later than in the send-all case.
// With rows 1 and 2 selected, ItemSend places row 2, keeps both rows selected and saves once.
TEST_F(HostUi, EnterSendsMessageByMessageAndASelectionStays) {
  TFrameSerifSceneMsg frame;
  int changes = 0;
  frame.OnChange = [&](TFrameSerifSceneMsg*) { ++changes; };
  frame.ShowList("/project/", Msgs, &Cast, &Config);
  frame.show();
  TSerifSceneMsgListBoxEditor* box = frame.ListBox();
  box->setFocus();
  box->SetItemIndex(0);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(Msgs->GetMsgs(0)->IsOutput);
  EXPECT_EQ(box->currentRow(), 1);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Msgs->GetMsgs(1)->FrameStart, 101 + 30 + 2 + 1 + 1);  // after the cursor the first send left
  EXPECT_EQ(changes, 2);

  box->item(1)->setSelected(true);
  box->item(2)->setSelected(true);
  frame.ItemSend();
  EXPECT_TRUE(Msgs->GetMsgs(2)->IsOutput);
  EXPECT_TRUE(box->item(1)->isSelected());
  EXPECT_TRUE(box->item(2)->isSelected());
  EXPECT_EQ(changes, 3);  // the placement is saved
}

// AddList appends copies of analysed lines. With auto send off they stay unplaced; after
// SetAutoSend(true) the appended line is placed at once.
TEST_F(HostUi, AutoSendPlacesAnalysedMessagesAtOnce) {
  TFrameSerifSceneMsg frame;
  frame.ShowList("/project/", Msgs, &Cast, &Config);
  TSerifSceneMsgList analysed;
  p2test::AddMsg(analysed, "甲", "届いた", 1.0);
  frame.AddList(analysed);
  EXPECT_FALSE(Msgs->GetMsgs(3)->IsOutput);
  frame.SetAutoSend(true);
  frame.AddList(analysed);
  EXPECT_TRUE(Msgs->GetMsgs(4)->IsOutput);
}

// TFrameSerifEdit lists only lines whose timeline object still holds the text that was sent. After
// MakeSerifAlias places all three, deleting the third line's object and rewriting the second's
// leave just the first. Clicking the row moves the timeline cursor to its start frame. A break
// moved by Left is written into the object at once, with CRLF stored as a backslash-n escape, and
// the card grows by one LineHeight. Because the object now matches, ViewList still lists it.
TEST_F(HostUi, CorrectionsArePushedOnlyWhileTheObjectStillHoldsTheLine) {
  TSerifSceneMsgListEx all;
  for (const auto& msg : *Msgs) all.Add(msg.get());
  ASSERT_TRUE(MakeSerifAlias("/project/", all, Cast, Config, true).Created);
  // One object removed from the timeline, one changed in the editor.
  Timeline.Delete(Timeline.Find(1, Msgs->GetMsgs(2)->FrameStart));
  SetSerifObjectText(1, Msgs->GetMsgs(1)->FrameStart, "別の文");

  TFrameSerifEdit frame;
  int changes = 0;
  std::string conflict;
  frame.OnChange = [&](TFrameSerifEdit*) { ++changes; };
  frame.OnConflict = [&](TFrameSerifEdit*, const std::string& m) { conflict = m; };
  frame.ShowList(&Scenes, &Cast);
  frame.show();
  frame.ViewList();
  TSerifSceneMsgListBoxEditor* box = frame.ListBox();
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->Msg(0), Msgs->GetMsgs(0));

  box->setFocus();
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(0)).center());
  EXPECT_EQ(Timeline.CursorFrame, Msgs->GetMsgs(0)->FrameStart);
  const int oneRow = box->visualItemRect(box->item(0)).height();
  QTest::keyClick(box, Qt::Key_Left);  // a break before the last character, pushed at once
  EXPECT_EQ(Msgs->GetMsgs(0)->Voice, "一つ\r\n目");
  EXPECT_EQ(GetSerifObjectText(1, Msgs->GetMsgs(0)->FrameStart), "一つ\\n目");
  box->doItemsLayout();
  EXPECT_EQ(box->visualItemRect(box->item(0)).height(), oneRow + box->LineHeight());
  frame.ViewList();
  ASSERT_EQ(box->count(), 1);  // the pushed line is listed again

  // Changed in the editor meanwhile: nothing is written, the list is made anew.
  SetSerifObjectText(1, Msgs->GetMsgs(0)->FrameStart, "編集された");
  // When the editor changed the object's text first, the next key edit reports through OnConflict,
  // leaves the object as it is and empties the list. The change arrives only later, so the test
  // waits for it.
  box->SetItemIndex(0);
  p2test::TypeChar(box, Qt::Key_Exclam, QStringLiteral("!"));
  EXPECT_FALSE(conflict.empty());
  EXPECT_EQ(GetSerifObjectText(1, Msgs->GetMsgs(0)->FrameStart), "編集された");
  EXPECT_EQ(box->count(), 0);
  EXPECT_TRUE(p2test::WaitFor([&] { return changes > 0; }));
}

// Once the handle and flag are cleared, ViewList lists nothing, even though the aliases were made
// while inside the editor.
TEST_F(HostUi, OutsideTheEditorNothingIsListed) {
  TSerifSceneMsgListEx all;
  for (const auto& msg : *Msgs) all.Add(msg.get());
  ASSERT_TRUE(MakeSerifAlias("/project/", all, Cast, Config, true).Created);
  EditHandle = nullptr;
  InsideEditorFlag = false;
  TFrameSerifEdit frame;
  frame.ShowList(&Scenes, &Cast);
  frame.ViewList();
  EXPECT_EQ(frame.ListBox()->count(), 0);
}

// A drag request with only row 1 selected produces one alias file on disk. Only that line becomes
// IsOutput, and one change is reported.
TEST_F(HostUi, DraggingOutSavesTheAliasOfTheSelection) {
  TFrameSerifSceneMsg frame;
  int changes = 0;
  frame.OnChange = [&](TFrameSerifSceneMsg*) { ++changes; };
  frame.ShowList("/project/", Msgs, &Cast, &Config);
  frame.ListBox()->item(1)->setSelected(true);
  std::vector<std::string> files;
  frame.Drag()->OnDragRequest(frame.Drag(), files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(fs::exists(files[0]));
  EXPECT_TRUE(Msgs->GetMsgs(1)->IsOutput);
  EXPECT_FALSE(Msgs->GetMsgs(0)->IsOutput);
  EXPECT_EQ(changes, 1);
}

// The alias frame's first row offers the display object, and the file dragged out carries the
// layer set in Item, here 3.
TEST_F(HostUi, TheDisplayObjectIsDraggedForTheChosenLayer) {
  TFrameSerifAlias frame;
  frame.ShowList();
  EXPECT_EQ(frame.ListBox()->RowText(0), "セリフ表示");
  frame.Item().LayerSerif = 3;
  std::vector<std::string> files;
  frame.Drag()->OnDragRequest(frame.Drag(), files);
  ASSERT_EQ(files.size(), 1u);
  std::ifstream alias(files[0]);
  const std::string text((std::istreambuf_iterator<char>(alias)), {});
  EXPECT_NE(text.find("local layer=3"), std::string::npos);
}

// Replacing the drag executor means the offered files are only recorded instead of starting a
// system drag. A click without movement starts no drag and places nothing. A press, a 40-pixel
// move and a release count as a drag: one file is offered and the first line is marked as placed.
TEST_F(HostUi, AClickIsNoDragAndPlacesNothing) {
  TFrameSerifSceneMsg frame;
  int changes = 0;
  frame.OnChange = [&](TFrameSerifSceneMsg*) { ++changes; };
  frame.ShowList("/project/", Msgs, &Cast, &Config);
  frame.resize(300, 400);
  frame.show();
  std::vector<std::string> offered;
  frame.Drag()->SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
  });
  TSerifSceneMsgListBoxEditor* box = frame.ListBox();
  const QPoint at = box->visualItemRect(box->item(0)).center();
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(Msgs->GetMsgs(0)->IsOutput);
  EXPECT_EQ(changes, 0);

  QTest::mousePress(box->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseMove(box->viewport(), at + QPoint(0, 40));
  QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, at + QPoint(0, 40));
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_TRUE(Msgs->GetMsgs(0)->IsOutput);
}
