/*
 * Tests the list model behind the scene-message list box and the frames that use it. The fixture
 * fills a message list with three voices and shows it in a model. Tests then drive height, change,
 * append, delete and forget calls and check the rows and stored heights, while
 * QAbstractItemModelTester watches the notifications and its warnings are gathered rather than
 * printed. The frame tests check that a deletion reaches the OnMsgDeleting hooks while each
 * message can still be read and, for a deleted scene, after its card has left the list.
 */
#include "dialogue/ui/SerifSceneMsgModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SerifUiFixture.h"
#include "dialogue/ui/FrameSerifEdit.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifSceneTab.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"

using namespace p2;

namespace {

// Collects what the model tester finds wrong instead of stopping the program.
class TesterFailures {
 public:
  // Points the static pointer at this instance's vector before the handler goes in, so Collect has
  // somewhere to record from the first message.
  TesterFailures() {
    gFailures = &FFailures;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  // Puts the earlier handler back, then drops the pointer; Collect also checks the pointer, so a
  // late message is ignored rather than recorded.
  ~TesterFailures() {
    qInstallMessageHandler(FPrevious);
    gFailures = nullptr;
  }
  const std::vector<std::string>& List() const { return FFailures; }

 private:
  // Keeps only warnings in the qt.modeltest category, which the tester uses in Warning mode; every
  // other message is dropped here and not passed on to the previous handler.
  static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && context.category && std::string(context.category) == "qt.modeltest" && gFailures)
      gFailures->push_back(message.toStdString());
  }
  // Static because a QtMessageHandler is a plain function pointer and cannot carry the instance.
  static inline std::vector<std::string>* gFailures = nullptr;
  std::vector<std::string> FFailures;
  QtMessageHandler FPrevious = nullptr;
};

struct MsgModel : ::testing::Test {
  TSerifSceneMsgList Msgs;
  TSerifSceneMsgModel Model;
  void SetUp() override {
    // Three messages of one character; their voices are what Shown reads back as each row's
    // display text.
    for (const char* voice : {"一つ目", "二つ目", "三つ目"}) p2test::AddMsg(Msgs, "甲", voice);
    Model.ShowList(&Msgs);
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> voices;
    // data() with no role asks for Qt::DisplayRole, so this compares the text the view would show.
    for (int row = 0; row < Model.rowCount(); ++row) voices.push_back(Model.index(row).data().toString().toStdString());
    return voices;
  }
};

}  // namespace

TEST_F(MsgModel, EveryChangeKeepsTheModelConsistent) {
  TesterFailures failures;
  QAbstractItemModelTester tester(&Model, QAbstractItemModelTester::FailureReportingMode::Warning);
  // The same height twice, and a height for row 7 of 3 rows, must leave the model consistent for
  // the tester.
  Model.SetHeight(1, 40);
  Model.SetHeight(1, 40);
  Model.SetHeight(7, 40);
  Msgs.GetMsgs(0)->Voice = "変えた";
  Model.MsgChanged(0);
  Model.MsgChanged(-1);
  // The rows become 変えた, 二つ目, 三つ目, 四つ目; deleting the second message leaves the three expected
  // below, and the null append and forget change nothing.
  Model.Append(p2test::AddMsg(Msgs, "乙", "四つ目"));
  Model.Append(nullptr);
  Model.DeleteMsg(Msgs, Msgs.GetMsgs(1));
  Model.Forget(nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"変えた", "三つ目", "四つ目"}));
  // Showing no list empties the model.
  Model.ShowList(nullptr);
  EXPECT_EQ(Model.rowCount(), 0);
  // gtest evaluates the streamed message only on failure, so front() is only reached when the list
  // is not empty.
  EXPECT_TRUE(failures.List().empty()) << failures.List().front();
}

// A message leaves its row while it is still alive, and the row's measured
// height goes with it.
TEST_F(MsgModel, ADeletedMessageLeavesItsRowBeforeItIsFreed) {
  // Heights on rows 0 and 2 but not on the deleted row 1, so after removal the old row 2's height
  // must move to row 1 (50) rather than stay at index 2.
  Model.SetHeight(0, 30);
  Model.SetHeight(2, 50);
  TSerifSceneMsgItem* doomed = Msgs.GetMsgs(1);
  std::vector<int> heldWhenRemoved;
  // Runs while the removal is announced: the model still maps the first removed row to the message
  // and the list still holds it at index 1.
  QObject::connect(&Model, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex&, int first, int) {
    EXPECT_EQ(Model.Msg(first), doomed);
    heldWhenRemoved.push_back(Msgs.IndexOf(doomed));
  });
  Model.DeleteMsg(Msgs, doomed);
  EXPECT_EQ(heldWhenRemoved, std::vector<int>{1});
  EXPECT_EQ(Msgs.Count(), 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"一つ目", "三つ目"}));
  EXPECT_EQ(Model.Height(0), 30);
  EXPECT_EQ(Model.Height(1), 50);
  // The freed pointer is only compared here; no row holds it any more.
  EXPECT_EQ(Model.RowOf(doomed), -1);
}

// Rows before and after the list give a null message, height 0 and an invalid index.
TEST_F(MsgModel, RowsOutsideTheListGiveNothing) {
  EXPECT_EQ(Model.Msg(-1), nullptr);
  EXPECT_EQ(Model.Msg(3), nullptr);
  EXPECT_EQ(Model.Height(3), 0);
  EXPECT_FALSE(Model.index(3).isValid());
  // An index made by another model must give no data and no flags once this model shows nothing;
  // the other model, being a flat list, has no children under any row.
  TSerifSceneMsgModel other;
  other.ShowList(&Msgs);
  Model.ShowList(nullptr);
  const QModelIndex foreign = other.index(2);
  EXPECT_FALSE(Model.data(foreign, Qt::DisplayRole).isValid());
  EXPECT_EQ(Model.flags(foreign), Qt::NoItemFlags);
  EXPECT_EQ(Model.flags({}), Qt::NoItemFlags);
  EXPECT_EQ(other.rowCount(other.index(0)), 0);
}

// Deleting on the scene page: the card goes, the other lists are told first,
// and what is left paints.
TEST(MsgModelInFrames, ADeletedMessageIsToldBeforeItGoes) {
  TSerifSceneMsgList msgs;
  TSerifCharaList cast;
  TSerifConfigItem config;
  for (const char* voice : {"一つ目", "二つ目"}) p2test::AddMsg(msgs, "甲", voice);
  TFrameSerifSceneMsg frame;
  // Confirm is stubbed to answer mrOk, so the delete is accepted without user input.
  frame.Confirm = [](const std::string&) { return mrOk; };
  frame.resize(300, 400);
  frame.show();
  frame.ShowList("/nowhere/", &msgs, &cast, &config);
  std::vector<int> told;
  // The hook records the message's index in the list at the moment it is called, so 0 shows the
  // message had not yet been removed.
  frame.OnMsgDeleting = [&](const TSerifSceneMsgItem* msg) { told.push_back(msgs.IndexOf(msg)); };
  frame.ListBox()->SetItemIndex(0);
  frame.ItemDelete();
  EXPECT_EQ(told, std::vector<int>{0});
  ASSERT_EQ(frame.ListBox()->count(), 1);
  EXPECT_EQ(frame.ListBox()->Msg(0)->Voice, "二つ目");
  // Painting the frame after the delete draws the remaining card.
  QImage picture(frame.size(), QImage::Format_ARGB32);
  frame.render(&picture);
}

// Deleting a scene: its cards leave the scene page and every message of it
// is told before the scene is freed.
TEST(MsgModelInFrames, TheMessagesOfADeletedSceneAreToldBeforeTheyGo) {
  // Points the documents folder at a fresh temporary directory, so Scene.ini is written there.
  p2test::SerifDataFolder data;
  TSerifSceneList scenes;
  scenes.Filename = (data.Documents / "Scene.ini").string();
  TSerifCharaList cast;
  TSerifWatcherList watchers;
  TSerifConfigItem config;
  for (const char* name : {"01", "02"}) {
    TSerifSceneItem* scene = scenes.AddNew();
    scene->Name = name;
    p2test::AddMsg(scene->Msgs(), "甲", std::string("セリフ") + name);
    p2test::AddMsg(scene->Msgs(), "乙", std::string("返事") + name);
  }
  TFrameSerifScene page;
  page.SceneTab()->Confirm = [](const std::string&) { return mrOk; };
  page.ShowList("/p/", &scenes, &cast, &watchers, &config);
  TSerifSceneItem* shown = page.SelectScene();
  ASSERT_NE(shown, nullptr);
  const std::string name = shown->Name;
  // Which scene is selected first is not assumed; other names the scene that should remain.
  const std::string other = name == "01" ? "02" : "01";
  std::vector<std::string> told;
  page.OnMsgDeleting = [&](const TSerifSceneMsgItem* msg) {
    // Inside the hook the card must already be gone from the model while the message can still be
    // read for its voice.
    EXPECT_EQ(page.SceneMsg()->ListBox()->Model()->RowOf(msg), -1);  // the card is gone already
    told.push_back(msg->Voice);
  };
  page.SceneTab()->SceneDelete();
  EXPECT_EQ(told, (std::vector<std::string>{"セリフ" + name, "返事" + name}));
  // The scene page then shows the remaining scene's two messages.
  ASSERT_EQ(page.SceneMsg()->ListBox()->count(), 2);
  EXPECT_EQ(page.SceneMsg()->ListBox()->Msg(0)->Voice, "セリフ" + other);
}

TEST(MsgModelInFrames, TheCorrectionPageForgetsAMessageThatIsNotListed) {
  TSerifSceneMsgList msgs;
  p2test::AddMsg(msgs, "甲", "一つ目");
  TFrameSerifEdit frame;
  frame.ListBox()->AddItemMsg(msgs.GetMsgs(0));
  TSerifSceneMsgItem other;
  // Forgetting a message the list box does not hold leaves the count alone; forgetting the listed
  // one empties it.
  frame.Forget(&other);
  EXPECT_EQ(frame.ListBox()->count(), 1);
  frame.Forget(msgs.GetMsgs(0));
  EXPECT_EQ(frame.ListBox()->count(), 0);
}
