/*
 * Drives the scene tab strip of TFrameSerifScene, where each scene of a TSerifSceneList is a tab
 * and a final "+" tab adds a new one. The fixture binds the page to a list saved in the data
 * folder, counts OnChange calls and answers every confirmation with mrOk. The tests click,
 * double-click, wheel and press keys on the TTabControlEdit, then compare tab captions, the
 * selected index, the scene list and the first line the message pane shows. Helpers give each
 * scene one line whose text ends in the scene name, so the shown line tells which scene is open.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "SerifUiFixture.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifSceneTab.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "dialogue/ui/TabControlEdit.h"
#include "foundation/ui/FormConfirmDialog.h"

using namespace p2;

namespace {

struct ScenePage : ::testing::Test {
  p2test::SerifDataFolder Data;
  TSerifSceneList Scenes;
  TSerifCharaList Cast;
  TSerifWatcherList Watchers;
  TSerifConfigItem Config;
  TFrameSerifScene Page;
  // Initialised from Page during construction, which works because Page is declared above and so
  // is built first.
  TTabControlEdit* Tabs = Page.SceneTab()->Tabs();
  int Changes = 0;

  void SetUp() override {
    Scenes.Filename = (Data.Documents / "Scene.ini").string();
    Page.OnChange = [this](TFrameSerifScene*) { ++Changes; };
    // Answering mrOk lets deletes go ahead without a dialog; one test swaps this for mrCancel to
    // check the refusal path.
    Page.SceneTab()->Confirm = [](const std::string&) { return mrOk; };
    Page.resize(400, 500);
    Page.show();
  }
  void Open() { Page.ShowList("/p/", &Scenes, &Cast, &Watchers, &Config); }
  void AddScenes(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      TSerifSceneItem* scene = Scenes.AddNew();
      scene->Name = name;
      p2test::AddMsg(scene->Msgs(), "甲", std::string("セリフ") + name);
    }
  }
  QStringList TabTexts() {
    QStringList texts;
    for (int i = 0; i < Tabs->count(); ++i) texts << Tabs->tabText(i);
    return texts;
  }
  void ClickTab(int index) { QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(index).center()); }
  // Sends a vertical wheel event straight to the tab bar. In these tests a negative delta moves
  // the selection one tab right and a positive one moves it left.
  void Wheel(int delta) {
    QWheelEvent event(QPointF(5, 5), Tabs->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Tabs, &event);
  }
  // Empty when the message list box has no first row, so a scene without lines compares as "".
  std::string ShownFirstLine() {
    TSerifSceneMsgItem* msg = Page.SceneMsg()->ListBox()->Msg(0);
    return msg ? msg->Voice : "";
  }
};

}  // namespace

// An empty list is given scene "01", the name NextSceneName gives with no previous scene. The file
// is written during ShowList, before any edit.
TEST_F(ScenePage, AProjectWithoutScenesGetsSceneOneSavedAtOnce) {
  Open();
  ASSERT_EQ(Scenes.Count(), 1);
  EXPECT_EQ(Scenes.GetScenes(0)->Name, "01");
  EXPECT_TRUE(std::filesystem::exists(Scenes.Filename));
  EXPECT_EQ(TabTexts(), (QStringList{"01", "+"}));
  EXPECT_EQ(Page.SelectScene(), Scenes.GetScenes(0));
}

// Opening selects the last scene, index 1. Clicking "+" names the new scene from the last one, so
// "09" gives "10", selects it and raises one change. Reaching "+" with the wheel only selects that
// tab, so the count stays 3.
TEST_F(ScenePage, ClickingPlusAddsAndSelectsTheWheelOnlySelects) {
  AddScenes({"01", "09"});
  Open();
  EXPECT_EQ(Tabs->currentIndex(), 1);  // the last scene
  ClickTab(0);
  EXPECT_EQ(ShownFirstLine(), "セリフ01");
  ClickTab(2);
  EXPECT_EQ(TabTexts(), (QStringList{"01", "09", "10", "+"}));
  EXPECT_EQ(Tabs->currentIndex(), 2);
  EXPECT_EQ(Page.SelectScene(), Scenes.GetScenes(2));
  EXPECT_EQ(Changes, 1);

  Wheel(-120);  // down onto "+": only selected
  EXPECT_EQ(Tabs->currentIndex(), 3);
  EXPECT_EQ(Scenes.Count(), 3);
  Wheel(120);
  Wheel(120);
  EXPECT_EQ(Tabs->currentIndex(), 1);
  EXPECT_EQ(ShownFirstLine(), "セリフ09");
}

// The selection after a delete follows SceneIndexAfterDelete: removing index 2 of 3 selects 1, and
// removing index 0 of 2 selects 0, where "02" now sits. The third Delete finds one scene left and
// is ignored, so only two changes are counted. With Confirm answering mrCancel, adding still works
// but the delete is refused.
TEST_F(ScenePage, DeleteSelectsTheNeighbourAndKeepsTheLastScene) {
  AddScenes({"01", "02", "03"});
  Open();
  Tabs->setFocus();
  QTest::keyClick(Tabs, Qt::Key_Delete);  // the last: the one before it
  EXPECT_EQ(TabTexts(), (QStringList{"01", "02", "+"}));
  EXPECT_EQ(Tabs->currentIndex(), 1);
  EXPECT_EQ(ShownFirstLine(), "セリフ02");
  ClickTab(0);
  QTest::keyClick(Tabs, Qt::Key_Delete);  // any other: the one moving into its place
  EXPECT_EQ(TabTexts(), (QStringList{"02", "+"}));
  EXPECT_EQ(ShownFirstLine(), "セリフ02");
  QTest::keyClick(Tabs, Qt::Key_Delete);  // the only scene stays
  EXPECT_EQ(Scenes.Count(), 1);
  EXPECT_EQ(Changes, 2);

  Page.SceneTab()->Confirm = [](const std::string&) { return mrCancel; };
  Page.SceneTab()->SceneAdd();
  Page.SceneTab()->SceneDelete();
  EXPECT_EQ(Scenes.Count(), 2);
}

// Ctrl+Left and Ctrl+Right move the selected scene among scenes only. The last scene cannot move
// right onto "+" and the first cannot move left. A real move reorders the list itself, keeps the
// moved tab selected and counts one change. Ctrl+D then adds a third scene.
TEST_F(ScenePage, ScenesMoveButPlusStaysLast) {
  AddScenes({"01", "02"});
  Open();
  Tabs->setFocus();
  QTest::keyClick(Tabs, Qt::Key_Right, Qt::ControlModifier);  // already the last scene
  EXPECT_EQ(TabTexts(), (QStringList{"01", "02", "+"}));
  QTest::keyClick(Tabs, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(TabTexts(), (QStringList{"02", "01", "+"}));
  EXPECT_EQ(Scenes.GetScenes(0)->Name, "02");
  EXPECT_EQ(Tabs->currentIndex(), 0);
  QTest::keyClick(Tabs, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Scenes.GetScenes(0)->Name, "02");
  EXPECT_EQ(Changes, 1);
  QTest::keyClick(Tabs, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Scenes.GetScenes(2)->Name, "02");  // named after the last scene, "01"
}

// A double-click opens an editor over the caption and removes the popup menu until editing ends.
// Return writes the text to both scene and tab without raising OnChange. Escape keeps the old
// name, and SceneDelete does nothing while an editor is open.
TEST_F(ScenePage, RenamingInPlace) {
  AddScenes({"01"});
  Open();
  QTest::mouseDClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(0).center());
  ASSERT_TRUE(Tabs->Editing());
  QLineEdit* edit = Tabs->Editor();
  EXPECT_EQ(edit->text(), QStringLiteral("01"));
  EXPECT_EQ(Tabs->PopupMenu(), nullptr);  // taken away while editing
  edit->setText(QStringLiteral("導入"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(Tabs->Editing());
  EXPECT_EQ(Scenes.GetScenes(0)->Name, "導入");
  EXPECT_EQ(Tabs->tabText(0), QStringLiteral("導入"));
  EXPECT_EQ(Changes, 0);  // saved with the next change
  EXPECT_NE(Tabs->PopupMenu(), nullptr);

  QTest::mouseDClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(0).center());
  Tabs->Editor()->setText(QStringLiteral("捨てる"));
  QTest::keyClick(Tabs->Editor(), Qt::Key_Escape);
  EXPECT_EQ(Scenes.GetScenes(0)->Name, "導入");

  QTest::mouseDClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(0).center());
  Page.SceneTab()->SceneDelete();  // refused while a caption is edited
  EXPECT_EQ(Scenes.Count(), 1);
  // The edit took the last release; leave no button held for the next tests.
  QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(0).center());
}

// Clearing after ShowList leaves the page open with no scene. AddsMsg then creates a scene to hold
// the message and shows it in the list box.
TEST_F(ScenePage, AnalysedMessagesWithoutASceneGoIntoANewOne) {
  Page.ShowList("/p/", &Scenes, &Cast, &Watchers, &Config);
  Scenes.Clear();  // as a reload would leave it
  TSerifSceneMsgList analysed;
  p2test::AddMsg(analysed, "甲", "届いた");
  Page.AddsMsg(analysed);
  ASSERT_EQ(Scenes.Count(), 1);
  EXPECT_EQ(Scenes.GetScenes(0)->Msgs().Count(), 1);
  EXPECT_EQ(Page.SceneMsg()->ListBox()->count(), 1);
}
