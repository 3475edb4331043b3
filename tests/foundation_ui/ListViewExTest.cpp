/*
 * Tests the TListViewEx widget while it is shown, driving it with real Qt events and reading back
 * through both its own API and the Qt report view's model. This checks that the two stay in step.
 * The fixture builds a 300x200 view with two columns and four rows ("item<i>" / "v<i>"), shows it
 * and processes events so geometry exists before each test. The tests cover cells, row moves,
 * height, column fitting, selection, wheel and hint callbacks, caption editing, icon view, and
 * owner-drawn painting checked by sampling pixels of grabbed images.
 */
#include "foundation/ui/ListViewEx.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "foundation/ui/StripedRows.h"

using namespace p2;

namespace {

// Cells and SetCells take the column first and the row second.
struct ListViewFixture : ::testing::Test {
  TListViewEx view;
  void SetUp() override {
    view.resize(300, 200);
    view.AddColumn("名前", 100);
    view.AddColumn("値", 80);
    for (int i = 0; i < 4; ++i) {
      const int row = view.AddItem("item" + std::to_string(i));
      view.SetCells(1, row, "v" + std::to_string(i));
    }
    view.show();
    QApplication::processEvents();
  }
};

}  // namespace

// With only two columns, Cells(3,2) is "". After two more columns are added, the same read pads
// row 2's SubItems to 3 entries. A write to column 0 becomes the caption and shows in model column
// 0.
TEST_F(ListViewFixture, CellsPadAndShowInTheModel) {
  EXPECT_EQ(view.Cells(1, 2), "v2");
  EXPECT_EQ(view.Cells(3, 2), "");  // outside the two columns
  view.AddColumn("c", 40);
  view.AddColumn("d", 40);
  EXPECT_EQ(view.Cells(3, 2), "");
  EXPECT_EQ(view.Item(2).SubItems.size(), 3u);
  view.SetCells(0, 1, "renamed");
  EXPECT_EQ(view.ReportView()->model()->index(1, 0).data().toString(), "renamed");
}

// The Data pointer follows row 0's contents to row 1 when Insert(0) opens a row above it.
// Insert(ItemCount()) appends at 5. Exchange(4,1) swaps "item3" and the old "item0", and model
// column 1 at row 4 then reads "v0".
TEST_F(ListViewFixture, InsertAndExchangeKeepRowContents) {
  view.Item(0).Data = &view;
  const int at = view.Insert(0);
  EXPECT_EQ(at, 0);
  ASSERT_EQ(view.ItemCount(), 5);
  EXPECT_EQ(view.Cells(0, 1), "item0");
  EXPECT_EQ(view.Cells(1, 1), "v0");
  EXPECT_EQ(view.Item(1).Data, &view);
  EXPECT_EQ(view.Insert(view.ItemCount()), 5);
  view.Exchange(4, 1);
  EXPECT_EQ(view.Cells(0, 4), "item0");
  EXPECT_EQ(view.Cells(0, 1), "item3");
  EXPECT_EQ(view.ReportView()->model()->index(4, 1).data().toString(), "v0");
}

// The view has four rows plus one spare, so the height is header hint + 24*5 + 4. Hidden headers
// count as a fixed 20. After Clear, the row height used becomes font height + 6 and one spare row
// remains.
TEST_F(ListViewFixture, ViewHeightCountsHeaderRowsAndOneSpareRow) {
  view.SetItemHeight(24);
  QApplication::processEvents();
  const int header = view.ReportView()->header()->sizeHint().height();
  const int row = view.ReportView()->visualRect(view.ReportView()->model()->index(0, 0)).height();
  EXPECT_EQ(row, 24);
  EXPECT_EQ(view.ItemHeight(), 24);
  EXPECT_EQ(view.GetViewHeight(), header + 24 * 5 + 4);
  view.SetColumnHeadersVisible(false);
  EXPECT_EQ(view.GetViewHeight(), 20 + 24 * 5 + 4);
  view.Clear();
  EXPECT_EQ(view.GetViewHeight(), 20 + (view.fontMetrics().height() + 6) + 4);
}

// The view has two columns, so ColumnRight(2) is 0. AutoAdjustColumnWidth ignores -1 and 2 and
// leaves column 1 at 80. For column 1, it makes both columns fill the viewport width exactly.
TEST_F(ListViewFixture, ColumnFittingAndEdges) {
  view.SetColumnWidth(1, 80);
  EXPECT_EQ(view.ColumnLeft(1), 100);
  EXPECT_EQ(view.ColumnRight(1), 180);
  EXPECT_EQ(view.ColumnRight(2), 0);
  view.AutoAdjustColumnWidth(-1);
  view.AutoAdjustColumnWidth(2);
  EXPECT_EQ(view.ColumnWidth(1), 80);
  view.AutoAdjustColumnWidth(1);
  EXPECT_EQ(view.ColumnWidth(0) + view.ColumnWidth(1), view.ReportView()->viewport()->width());
  // A resize fits the second column once the queued fit runs.
  view.resize(400, 200);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(view.ColumnWidth(0) + view.ColumnWidth(1), view.ReportView()->viewport()->width());
}

// SelectAll does nothing in single selection. With multi-select it selects all four rows.
// SetTopIndex(-1) is ignored: the current row stays 2 and the top row stays 0.
TEST_F(ListViewFixture, SelectionRules) {
  view.SelectAll();
  EXPECT_FALSE(view.Selected(0));
  view.SetMultiSelect(true);
  view.SelectAll();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(view.Selected(i));
  view.SelectClear();
  EXPECT_EQ(view.ItemIndex(), -1);
  view.SetItemIndex(2);
  EXPECT_EQ(view.ItemIndex(), 2);
  view.SetTopIndex(-1);
  EXPECT_EQ(view.ItemIndex(), 2);
  EXPECT_EQ(view.TopIndex(), 0);
}

TEST_F(ListViewFixture, WheelHandlerThatHandlesStopsScrolling) {
  // The 60 extra rows make the list tall enough to scroll.
  for (int i = 0; i < 60; ++i) view.AddItem("more");
  QApplication::processEvents();
  int calls = 0;
  bool handle = true;
  // The handler sees the raw wheel delta of -120 for one notch down. Setting handled to true
  // suppresses the view's own scrolling, and false lets it scroll.
  view.OnWheelScrollRequest = [&](TListViewEx*, int delta, Qt::KeyboardModifiers, bool& handled) {
    ++calls;
    EXPECT_EQ(delta, -120);
    handled = handle;
  };
  auto wheel = [&] {
    QWidget* vp = view.ReportView()->viewport();
    // The angle delta is (0,-120) and the pixel delta is empty.
    QWheelEvent event(QPointF(10, 10), vp->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &event);
  };
  wheel();
  EXPECT_EQ(view.TopIndex(), 0);
  handle = false;
  wheel();
  EXPECT_EQ(calls, 2);
  EXPECT_GT(view.TopIndex(), 0);
}

// While a caption is being edited, the popup menu is detached (PopupMenu() returns null) and it is
// restored when editing ends. Return passes the editor text with accept true and stores it. Escape
// passes the old caption "item2" with accept false, even though the editor was cleared, and the
// cell keeps its old text.
TEST_F(ListViewFixture, CaptionEditReturnAcceptsEscapeHandsBackTheOldCaption) {
  QMenu menu;
  view.SetPopupMenu(&menu);
  std::string seen;
  bool seenAccept = true;
  view.OnCaptionEdited = [&](TListViewEx*, int, const std::string& caption, bool& accept) {
    seen = caption;
    seenAccept = accept;
  };
  view.BeginEdit(1);
  ASSERT_TRUE(view.CaptionEditing());
  EXPECT_EQ(view.PopupMenu(), nullptr);
  view.CaptionEditor()->setText("new name");
  QTest::keyClick(view.CaptionEditor(), Qt::Key_Return);
  EXPECT_FALSE(view.CaptionEditing());
  EXPECT_EQ(view.PopupMenu(), &menu);
  EXPECT_EQ(seen, "new name");
  EXPECT_TRUE(seenAccept);
  EXPECT_EQ(view.Cells(0, 1), "new name");

  view.BeginEdit(2);
  view.CaptionEditor()->setText("");
  QTest::keyClick(view.CaptionEditor(), Qt::Key_Escape);
  EXPECT_EQ(seen, "item2");
  EXPECT_FALSE(seenAccept);
  EXPECT_EQ(view.Cells(0, 2), "item2");
  EXPECT_EQ(view.PopupMenu(), &menu);
}

// BeginEdit opens no editor when OnCaptionEditBegin sets allow to false, in read-only mode, in the
// icon style, and for row 99, which does not exist. A refused edit leaves the popup menu attached.
TEST_F(ListViewFixture, CaptionEditRefusedOrImpossible) {
  QMenu menu;
  view.SetPopupMenu(&menu);
  view.OnCaptionEditBegin = [](TListViewEx*, int, bool& allow) { allow = false; };
  view.BeginEdit(0);
  EXPECT_FALSE(view.CaptionEditing());
  EXPECT_EQ(view.PopupMenu(), &menu);
  view.OnCaptionEditBegin = nullptr;
  view.SetReadOnly(true);
  view.BeginEdit(0);
  EXPECT_FALSE(view.CaptionEditing());
  view.SetReadOnly(false);
  view.EnableIcons(TViewStyle::vsIcon, 32);
  view.BeginEdit(0);
  EXPECT_FALSE(view.CaptionEditing());
  view.BeginEdit(99);
  EXPECT_FALSE(view.CaptionEditing());
}

// EnableIcons switches to the icon style with 48-pixel images. The row's ImageIndex is changed
// directly and then UpdateItem(1) is called. The current row is shared with the icon view, and
// Viewport() returns the icon view's viewport. Clear also empties the image list.
TEST_F(ListViewFixture, IconViewSharesRowsAndSelection) {
  view.EnableIcons(TViewStyle::vsIcon, 48);
  QPixmap red(48, 48);
  red.fill(Qt::red);
  view.Item(1).ImageIndex = view.Images().Add(red);
  view.UpdateItem(1);
  view.SetItemIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(view.ImageSize(), 48);
  EXPECT_EQ(view.IconView()->currentIndex().row(), 1);
  EXPECT_EQ(view.IconView()->model()->index(1, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(48, 48));
  EXPECT_EQ(view.Viewport(), view.IconView()->viewport());
  view.Clear();
  EXPECT_EQ(view.Images().Count(), 0);
}

// The pointer is moved to row 2's centre. The callback may fire more than once, so only the last
// index asked is checked.
TEST_F(ListViewFixture, HintsAskForTheRowUnderThePointer) {
  std::vector<int> asked;
  view.OnGetHint = [&](TListViewEx*, int index, std::string& hint) {
    asked.push_back(index);
    hint = "hint";
  };
  const QRect r = view.ItemRect(2);
  QTest::mouseMove(view.ReportView()->viewport(), r.center());
  QApplication::processEvents();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 2);
}

namespace {

// Renders the widget into a pixmap and reads one pixel, so what was actually painted is checked.
QColor PixelAt(QWidget* widget, QPoint pos) { return widget->grab().toImage().pixelColor(pos); }

// Columns wider than the view: the stretching column keeps its caption and
// the columns scroll sideways.
TEST(ListViewColumns, TheStretchingColumnKeepsItsCaptionAndTheRestScrolls) {
  // Column 0 alone (260) is wider than the 200-pixel view. Column 1 is still widened to at least
  // its header text width, and the horizontal scroll range equals the total column width minus the
  // viewport width.
  TListViewEx view;
  view.AddColumn("ファイル名", 260);
  view.AddColumn("説明のとても長い見出し", 50);
  view.AddItem("a");
  view.resize(200, 150);
  view.show();
  QApplication::processEvents();
  QApplication::processEvents();
  const QFontMetrics header(view.ReportView()->header()->font());
  EXPECT_GE(view.ColumnWidth(1), header.horizontalAdvance(QStringLiteral("説明のとても長い見出し")));
  QScrollBar* bar = view.ReportView()->horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), view.ColumnRight(1) - view.ReportView()->viewport()->width());
}

// With owner drawing, column 1 is right-aligned. A pixel with lightness below 100 counts as ink.
TEST(ListViewColumns, RightAlignedColumnsAreDrawnAtTheRightAndLongTextsElided) {
  TListViewEx view;
  view.SetOwnerDraw(true);
  view.AddColumn("名前", 100);
  view.AddColumn("サイズ", 100, Qt::AlignRight);
  view.SetCells(1, view.AddItem("とても長いファイル名の説明テキスト"), "1");
  view.resize(300, 150);
  view.show();
  QApplication::processEvents();
  QApplication::processEvents();
  const QImage picture = view.ReportView()->viewport()->grab().toImage();
  const QRect row = view.ItemRect(0);
  const int cellRight = view.ColumnRight(1);
  int leftmostInk = -1;
  for (int x = view.ColumnLeft(1); x < cellRight && leftmostInk < 0; ++x)
    for (int y = row.top(); y <= row.bottom(); ++y)
      if (picture.pixelColor(x, y).lightness() < 100) {
        leftmostInk = x;
        // This break leaves only the y loop. The outer loop then stops because its condition
        // checks leftmostInk < 0.
        break;
      }
  ASSERT_GE(leftmostInk, 0);
  EXPECT_GT(leftmostInk, cellRight - 30);  // the digit sits at the cell's right edge
  // The long caption ends with an ellipsis inside its cell, not cut at the edge.
  int rightmostInk = -1;
  for (int x = 0; x < view.ColumnRight(0); ++x)
    for (int y = row.top(); y <= row.bottom(); ++y)
      if (picture.pixelColor(x, y).lightness() < 100) rightmostInk = std::max(rightmostInk, x);
  // The rightmost ink must lie more than 3 pixels inside column 0's edge but past its middle. A
  // clipped text would reach the edge, and a missing text would leave no ink.
  EXPECT_LT(rightmostInk, view.ColumnRight(0) - 3);
  EXPECT_GT(rightmostInk, view.ColumnRight(0) / 2);
  EXPECT_EQ(view.ReportView()->textElideMode(), Qt::ElideRight);
}

// With hot tracking on, the pointer over row 1 makes it the hot row. The sample point is one pixel
// below the row's top, away from the text, so it shows only the background.
TEST_F(ListViewFixture, TheHotRowGoesDarkWhenThePointerLeaves) {
  view.SetHotTrack(true);
  view.SetOwnerDraw(true);
  QWidget* viewport = view.ReportView()->viewport();
  const QRect row = view.ItemRect(1);
  const QPoint inside(row.left() + 60, row.center().y());
  QTest::mouseMove(viewport, inside);
  QApplication::processEvents();
  ASSERT_EQ(view.HotIndex(), 1);
  EXPECT_EQ(PixelAt(viewport, inside + QPoint(0, -row.height() / 2 + 1)), ToQColor(clGradientInactiveCaption));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(viewport, &leave);
  QApplication::processEvents();
  EXPECT_EQ(view.HotIndex(), -1);
  // Row 1 falls back to the clRowOdd stripe once the Leave event clears the hot index.
  EXPECT_EQ(PixelAt(viewport, inside + QPoint(0, -row.height() / 2 + 1)), ToQColor(clRowOdd));
}

}  // namespace
