/*
 * Tests list box helpers in three parts. First the plain index arithmetic for deleting, moving and
 * inserting rows. Then a list box bound to a TListBoxRTTIList, whose operations write through to
 * the list and its file. Last, the in-place editor of TListBoxEdit and double-click editing and
 * click guarding in TListBoxEx. The bound fixture builds items A to E, answers confirmations with
 * a settable result, and reads captions back from the box, the list and the saved file, so each
 * test can check that all three agree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "foundation/ListBoxRTTIList.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ListBoxEx.h"
#include "foundation/ui/ListBoxOperations.h"
#include "foundation/ui/ListBoxRTTIEdit.h"

namespace p2 {
namespace {

// ---- index arithmetic ------------------------------------------------------

struct DeleteCase {
  // Case label, selected indexes in any order, row count and minimum row count, then the expected
  // removal order and the row selected afterwards.
  const char* name;
  std::vector<int> selected;
  int count;
  int minItemCount;
  std::vector<int> order;
  int selection;
};

TEST(ListBoxOperations, DeletePlans) {
  // Rows are removed highest first, so earlier removals never shift later indexes: {3, 1} removes
  // 3 then 1. The selection moves to the lowest removed index, or to the new last row when the
  // tail goes, as in {3, 4} of 5 giving 2. Nothing is removed if fewer than the minimum would
  // remain: 3 - 2 = 1 < 2, while 3 - 1 = 2 is allowed.
  const std::vector<DeleteCase> cases = {
      {"rows 1 and 3 of 5", {3, 1}, 5, 0, {3, 1}, 1},
      {"first row", {0}, 3, 0, {0}, 0},
      {"last row", {2}, 3, 0, {2}, 1},
      {"only row", {0}, 1, 0, {0}, -1},
      {"minimum one, one row", {0}, 1, 1, {}, -1},
      {"minimum two, three rows, two selected", {0, 1}, 3, 2, {}, -1},
      {"minimum two, three rows, one selected", {0}, 3, 2, {0}, 0},
      {"nothing selected", {}, 4, 0, {}, -1},
      {"all of them", {0, 1, 2}, 3, 0, {2, 1, 0}, -1},
      {"tail of the list", {3, 4}, 5, 0, {4, 3}, 2},
      {"indexes out of range ignored", {-1, 7, 2}, 5, 0, {2}, 2},
  };
  for (const auto& c : cases) {
    const TDeletePlan plan = PlanDelete(c.selected, c.count, c.minItemCount);
    EXPECT_EQ(plan.Order, c.order) << c.name;
    // The selection is only compared when something is removed.
    if (!c.order.empty()) {
      EXPECT_EQ(plan.Selection, c.selection) << c.name;
    }
  }
}

struct MoveCase {
  int selected, count, delta;
  std::optional<int> target;
};

// The target is the neighbour to swap with. It is empty at either end, with no selection, and in
// lists of zero or one row.
TEST(ListBoxOperations, MoveTargets) {
  const std::vector<MoveCase> cases = {
      {0, 3, -1, std::nullopt},  {1, 3, -1, 0},
      {2, 3, +1, std::nullopt},  {1, 3, +1, 2},
      {-1, 3, -1, std::nullopt}, {-1, 3, +1, std::nullopt},
      {0, 0, +1, std::nullopt},  {0, 1, +1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MoveTarget(c.selected, c.count, c.delta), c.target) << c.selected << " " << c.delta;
}

TEST(ListBoxOperations, NewRowGoesBeforeTheSelection) {
  // With no selection (-1), a new row goes at the end; otherwise it takes the selected index.
  EXPECT_EQ(NewRowIndex(-1, 4), 4);
  EXPECT_EQ(NewRowIndex(2, 4), 2);
  EXPECT_EQ(NewRowIndex(0, 0), 0);
}

// ---- list boxes bound to item lists --------------------------------------

class TCastItem : public TListBoxRTTIItem {
 public:
  P2_PUBLISHED(TCastItem, TListBoxRTTIItem)
  int Voice = 0;
  // The test's deletion log; when null, deletions are not recorded.
  std::vector<std::string>* deleted = nullptr;
  // Records the caption, so tests see which items were deleted and in which order.
  void DeleteItem() override {
    if (deleted) deleted->push_back(Caption);
  }
};

void TCastItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  // Registers Voice as an integer property on top of the inherited ones.
  b.Integer("Voice", &TCastItem::Voice);
}

class RTTIEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file lives in a temporary folder and is not written until an operation changes the list,
    // which several tests rely on.
    list.Filename = (dir / "Cast.ini").string();
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      TCastItem* item = list.AddNew();
      item->Caption = name;
      // Voice holds the caption's character code, such as 'B', so copies can be checked for it.
      item->Voice = name[0];
      item->deleted = &deleted;
    }
    // Each confirmation records its question and returns `answer`.
    box.SetConfirmFunction([this](const std::string& question) {
      questions.push_back(question);
      return answer;
    });
    box.ShowList(&list);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < box.count(); ++i) rows.push_back(box.RowText(i));
    return rows;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < list.Count(); ++i) captions.push_back(list[i]->Caption);
    return captions;
  }
  // Loads the file into a fresh list, showing what was really written.
  std::vector<std::string> Saved() const {
    TListBoxRTTIList<TCastItem> saved;
    saved.Filename = list.Filename;
    saved.LoadFromFile();
    std::vector<std::string> captions;
    for (int i = 0; i < saved.Count(); ++i) captions.push_back(saved[i]->Caption);
    return captions;
  }

  p2test::TempDir dir;
  TListBoxRTTIList<TCastItem> list;
  TListBoxRTTIEditColor<TCastItem> box;
  std::vector<std::string> deleted;
  std::vector<std::string> questions;
  int answer = mrOk;
};

TEST_F(RTTIEditTest, RowsShowCaptionsAndCarryTheirItems) {
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(box.RowObject(2), list[2]);
}

// Rows 1 and 3 are deleted after one question. D goes before B, and OnDeleteItem reports in the
// same order. The selection ends on index 1, which is now C.
TEST_F(RTTIEditTest, DeletingRowsOneAndThreeOfFive) {
  box.setSelectionMode(QAbstractItemView::ExtendedSelection);
  box.item(1)->setSelected(true);
  box.item(3)->setSelected(true);
  std::vector<std::string> reported;
  box.OnDeleteItem = [&](TListBoxRTTIEdit<TCastItem>*, TCastItem* item) { reported.push_back(item->Caption); };
  box.ItemDelete();
  EXPECT_EQ(questions, (std::vector<std::string>{"削除しますか？"}));
  EXPECT_EQ(deleted, (std::vector<std::string>{"D", "B"}));
  EXPECT_EQ(reported, (std::vector<std::string>{"D", "B"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "C", "E"}));
  EXPECT_EQ(Captions(), Rows());
  EXPECT_EQ(Saved(), Rows());
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(box.RowObject(1), list[1]);
}

// A cancelled answer stops the delete. A minimum of 5 with 5 rows still asks but removes nothing.
// In both cases no file is written.
TEST_F(RTTIEditTest, CancelledOrRefusedDeleteChangesNothing) {
  box.SetItemIndex(0);
  answer = mrCancel;
  box.ItemDelete();
  EXPECT_EQ(list.Count(), 5);
  answer = mrOk;
  box.SetMinItemCount(5);
  box.ItemDelete();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(deleted.empty());
  EXPECT_FALSE(std::filesystem::exists(list.Filename));
}

TEST_F(RTTIEditTest, MinimumOneWithOneRowAsksAndKeepsIt) {
  while (list.Count() > 1) list.Delete(list.Count() - 1);
  // Shown again so the box's rows match the trimmed list.
  box.ShowList(&list);
  box.SetMinItemCount(1);
  box.SetItemIndex(0);
  box.ItemDelete();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(box.count(), 1);
}

TEST_F(RTTIEditTest, DeletingTheLastRowSelectsTheNewLast) {
  // Deleting row 4 of 5 selects the new last row, 3.
  box.SetItemIndex(4);
  box.ItemDelete();
  EXPECT_EQ(box.ItemIndex(), 3);
  EXPECT_EQ(Saved(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// The new row goes in at the selected index 2, and the selection follows the old row to 3. With no
// selection, the new row lands at the end, index 6.
TEST_F(RTTIEditTest, NewGoesBeforeTheSelectionOrAtTheEnd) {
  box.SetDefaultCaption("新規");
  box.SetItemIndex(2);
  TCastItem* item = box.ItemNew();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "新規", "C", "D", "E"}));
  EXPECT_EQ(list[2], item);
  EXPECT_EQ(box.RowObject(2), item);
  EXPECT_EQ(box.ItemIndex(), 3);  // still the row that was selected
  EXPECT_EQ(Saved(), Rows());
  box.SetItemIndex(-1);
  box.ItemNew();
  EXPECT_EQ(box.RowText(6), "新規");
  EXPECT_EQ(list.Count(), 7);
}

TEST_F(RTTIEditTest, CopyGoesRightBelowWithTheSuffix) {
  // With no selection, copy returns null.
  EXPECT_EQ(box.ItemCopy(), nullptr);
  box.SetItemIndex(1);
  TCastItem* copy = box.ItemCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Caption, "B(コピー)");
  EXPECT_EQ(copy->Voice, 'B');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "B(コピー)", "C", "D", "E"}));
  EXPECT_EQ(Saved(), Rows());
}

TEST_F(RTTIEditTest, ARowWithoutAnItemIsRefusedByCopyAndDelete) {
  // A row with no item behind it is rejected by copy and delete with out_of_range, and neither the
  // list nor the rows change.
  box.AddRow("stray");  // rows and list differ
  box.SetItemIndex(5);
  EXPECT_THROW(box.ItemCopy(), std::out_of_range);
  EXPECT_THROW(box.ItemDelete(), std::out_of_range);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(box.count(), 6);
}

// Moves at either end, and moves with no selection, change nothing and write no file.
TEST_F(RTTIEditTest, UpAndDownAtTheEndsDoNothing) {
  box.SetItemIndex(0);
  box.ItemUp();
  EXPECT_EQ(Rows(), Captions());
  EXPECT_FALSE(std::filesystem::exists(list.Filename));
  box.SetItemIndex(4);
  box.ItemDown();
  EXPECT_FALSE(std::filesystem::exists(list.Filename));
  box.SetItemIndex(-1);
  box.ItemDown();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// Up moves C from 2 to 1. Down twice then takes it from 1 to 3, with the item, the row and the
// saved file moving together.
TEST_F(RTTIEditTest, UpAndDownMoveItemRowAndSelection) {
  box.SetItemIndex(2);
  box.ItemUp();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
  EXPECT_EQ(box.ItemIndex(), 1);
  box.ItemDown();
  box.ItemDown();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "D", "C", "E"}));
  EXPECT_EQ(box.ItemIndex(), 3);
  EXPECT_EQ(Captions(), Rows());
  EXPECT_EQ(box.RowObject(3), list[3]);
  EXPECT_EQ(Saved(), Rows());
}

// ---- in-place editing -----------------------------------------------------

void SendKey(QWidget* widget, int key) {
  // Sends only a key press; no release follows.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class ListBoxEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"one", "two", "three"}) box.AddRow(name);
    box.resize(200, 120);
    box.show();
    QApplication::processEvents();
    // Logs "index:text" and whether the box still reported editing while the handler ran.
    box.OnEdited = [this](TListBoxEdit* sender, int index, std::string& text) {
      edited.push_back(std::to_string(index) + ":" + text);
      editingDuringHandler = sender->IsEditing();
    };
  }
  TListBoxEditColor box;
  std::vector<std::string> edited;
  bool editingDuringHandler = true;
};

TEST_F(ListBoxEditTest, ReturnAppliesAfterTheEditorHasClosed) {
  // OnGetEditText sets the editor's starting text. Return closes the editor before OnEdited runs,
  // and then the row takes the edited text.
  box.OnGetEditText = [](TListBoxEdit*, int, std::string& text) { text = "[" + text + "]"; };
  box.BeginEdit(1);
  ASSERT_TRUE(box.IsEditing());
  EXPECT_EQ(box.Editor()->text(), QStringLiteral("[two]"));
  EXPECT_TRUE(box.Editor()->isVisible());
  box.Editor()->setText(QStringLiteral("zwei"));
  SendKey(box.Editor(), Qt::Key_Return);
  EXPECT_FALSE(box.IsEditing());
  EXPECT_FALSE(box.Editor()->isVisible());
  EXPECT_EQ(edited, (std::vector<std::string>{"1:zwei"}));
  EXPECT_FALSE(editingDuringHandler);
  EXPECT_EQ(box.RowText(1), "zwei");
}

TEST_F(ListBoxEditTest, EscapeKeepsTheRowAndFiresNothing) {
  box.BeginEdit(0);
  box.Editor()->setText(QStringLiteral("changed"));
  // Escape closes the editor without calling OnEdited or changing the row.
  SendKey(box.Editor(), Qt::Key_Escape);
  EXPECT_FALSE(box.IsEditing());
  EXPECT_TRUE(edited.empty());
  EXPECT_EQ(box.RowText(0), "one");
}

TEST_F(ListBoxEditTest, FocusLossApplies) {
  box.BeginEdit(2);
  box.Editor()->setText(QStringLiteral("drei"));
  // Losing focus applies the edit just as Return does.
  QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(box.Editor(), &focusOut);
  EXPECT_EQ(edited, (std::vector<std::string>{"2:drei"}));
  EXPECT_EQ(box.RowText(2), "drei");
}

TEST_F(ListBoxEditTest, HandlerChangesTheTextAndOpeningADialogAppliesOnce) {
  // A focus-out that reaches the editor while the handler runs must not apply the edit a second
  // time. The text the handler changes is what the row receives.
  box.OnEdited = [this](TListBoxEdit* sender, int index, std::string& text) {
    edited.push_back(text);
    // A handler that moves the focus (as a dialog does) ends nothing twice.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(sender->Editor(), &focusOut);
    text += "!";
  };
  box.BeginEdit(0);
  box.Editor()->setText(QStringLiteral("uno"));
  SendKey(box.Editor(), Qt::Key_Return);
  EXPECT_EQ(edited, (std::vector<std::string>{"uno"}));
  EXPECT_EQ(box.RowText(0), "uno!");
}

TEST_F(ListBoxEditTest, BeginEditOutsideTheRowsDoesNothingAndCharaHeightOffsetsTheBox) {
  // Indexes outside the rows open no editor.
  box.BeginEdit(3);
  box.BeginEdit(-1);
  EXPECT_FALSE(box.IsEditing());
  // The editor's top sits CharaHeight pixels below the row's top.
  box.SetCharaHeight(5);
  box.BeginEdit(1);
  const QRect row = box.visualItemRect(box.item(1));
  EXPECT_EQ(box.Editor()->y(), row.top() + 5);
  EXPECT_EQ(box.EditingIndex(), 1);
  box.EndEdit(false);
  EXPECT_EQ(box.EditingIndex(), -1);
}

TEST_F(ListBoxEditTest, TheTextBoxFillsItsRow) {
  // With 40-pixel rows the editor still ends on the row's bottom for offsets 0 and 6, so the
  // offset shortens it rather than pushing it down.
  for (int charaHeight : {0, 6}) {
    box.SetItemHeight(40);
    box.SetCharaHeight(charaHeight);
    box.BeginEdit(1);
    const QRect row = box.visualItemRect(box.item(1));
    EXPECT_EQ(box.Editor()->geometry().bottom(), row.bottom()) << charaHeight;
    EXPECT_EQ(box.Editor()->y(), row.top() + charaHeight);
    box.EndEdit(false);
  }
}

// ---- double-click editing -------------------------------------------------

void Click(QWidget* viewport, QPoint pos) {
  // Press and release at the same point, with the global position mapped from the viewport.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

void DoubleClick(QWidget* viewport, QPoint pos) {
  // Sends only the double-click event, without the presses that would normally come before it.
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

class ListBoxExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"alpha", "beta", "gamma"}) box.addItem(QString::fromUtf8(name));
    box.resize(200, 120);
    box.show();
    QApplication::processEvents();
    // Each handler appends to `log`, so tests can check which ones fired and in what order.
    box.OnEditOk = [this](TListBoxEx*, const std::string& text) { log.push_back("ok:" + text); };
    box.OnEditNg = [this](TListBoxEx*) { log.push_back("ng"); };
    box.OnListClick = [this](TListBoxEx*) { log.push_back("click"); };
  }
  QPoint RowCentre(int index) { return box.visualItemRect(box.item(index)).center(); }

  TListBoxExColor box;
  std::vector<std::string> log;
};

TEST_F(ListBoxExTest, WithoutAnEditStartHandlerNoTextBoxOpens) {
  // Without an OnEditStart handler no editor opens, but the double-clicked row is still recorded
  // as the click index.
  box.SetItemIndex(1);
  DoubleClick(box.viewport(), RowCentre(1));
  EXPECT_FALSE(box.Editing());
  EXPECT_EQ(box.ClickIndex(), 1);
}

TEST_F(ListBoxExTest, DoubleClickEditsAndReturnAccepts) {
  // OnEditStart supplies the editor text. The editor's top is one pixel below the row's top.
  box.OnEditStart = [](TListBoxEx* sender, std::string& text) { text = "edit " + std::to_string(sender->ItemIndex()); };
  box.SetItemIndex(2);
  DoubleClick(box.viewport(), RowCentre(2));
  ASSERT_TRUE(box.Editing());
  EXPECT_EQ(box.Editor()->text(), QStringLiteral("edit 2"));
  EXPECT_EQ(box.Editor()->y(), box.visualItemRect(box.item(2)).top() + 1);
  SendKey(box.Editor(), Qt::Key_Return);
  EXPECT_EQ(log, (std::vector<std::string>{"ok:edit 2"}));
  EXPECT_FALSE(box.Editing());
}

TEST_F(ListBoxExTest, TheTextBoxReachesTheRowsBottom) {
  box.OnEditStart = [](TListBoxEx*, std::string& text) { text = "x"; };
  box.SetItemHeight(40);
  box.SetItemIndex(1);
  box.EditStart();
  EXPECT_EQ(box.Editor()->geometry().bottom(), box.visualItemRect(box.item(1)).bottom());
}

TEST_F(ListBoxExTest, EscapeAndDisabledEditing) {
  // Escape fires OnEditNg. Once editing is disabled, a double-click opens nothing.
  box.OnEditStart = [](TListBoxEx*, std::string& text) { text = "x"; };
  box.SetItemIndex(0);
  box.EditStart();
  SendKey(box.Editor(), Qt::Key_Escape);
  EXPECT_EQ(log, (std::vector<std::string>{"ng"}));
  box.SetEditDisabled(true);
  DoubleClick(box.viewport(), RowCentre(0));
  EXPECT_FALSE(box.Editing());
}

TEST_F(ListBoxExTest, TwoClicksWithinTheGuardFireOnce) {
  // Clicks on two rows sent one right after the other report "click" only once, because the second
  // falls inside the guard.
  Click(box.viewport(), RowCentre(0));
  Click(box.viewport(), RowCentre(1));
  EXPECT_EQ(log, (std::vector<std::string>{"click"}));
}

}  // namespace
}  // namespace p2
