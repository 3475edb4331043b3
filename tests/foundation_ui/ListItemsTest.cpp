/*
 * Tests the row store TListItems and the free layout helpers used by the list view. TListItems is
 * treated as a padded table: column 0 is a row's Caption and column c maps to SubItems[c-1], and
 * reads, writes, inserts and swaps are checked, including indexes out of range. The ListViewLayout
 * functions are pure arithmetic on a vector of column widths and pixel values. The tests cover
 * column edges, hit testing, view height, fitting and stretching one column, scroll deltas and
 * striped row colours. MakeRows gives every field of row i a value that names i, so any move can
 * be traced.
 */
#include "foundation/ui/ListItems.h"

#include <gtest/gtest.h>

#include "foundation/ui/ListViewLayout.h"

using namespace p2;

namespace {

// Row i gets caption "r<i>", image i, Data 100+i, sub-items "a<i>" and "b<i>", and sub-item
// objects {null, 200+i}. Any field found at a new position therefore shows which row it came from.
TListItems MakeRows(int count) {
  TListItems items;
  for (int i = 0; i < count; ++i) {
    TListItem& item = items.Add();
    item.Caption = "r" + std::to_string(i);
    item.ImageIndex = i;
    // The integer is only a marker compared by value and is never dereferenced.
    item.Data = reinterpret_cast<void*>(static_cast<intptr_t>(100 + i));
    item.SubItems = {"a" + std::to_string(i), "b" + std::to_string(i)};
    item.SubItemObjects = {nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(200 + i))};
  }
  return items;
}

}  // namespace

// Column 1 reads SubItems[0], so column 3 needs SubItems[2]. Reading it grows both SubItems and
// SubItemObjects from 1 to 3 entries and keeps the existing "x".
TEST(ListItems, ReadingAFarCellPadsTheRow) {
  TListItems items;
  items.Add().SubItems = {"x"};
  EXPECT_EQ(items.Cell(4, 3, 0), "");
  EXPECT_EQ(items[0].SubItems.size(), 3u);
  EXPECT_EQ(items[0].SubItemObjects.size(), 3u);
  EXPECT_EQ(items.Cell(4, 1, 0), "x");
}

// There are three columns and two rows. Column -1, column 3 (equal to the count), row -1 and row 2
// (equal to Count) all read as "" and refuse writes.
TEST(ListItems, CellsOutsideAreIgnored) {
  TListItems items = MakeRows(2);
  struct Case {
    int column, row;
  };
  for (Case c : {Case{-1, 0}, Case{3, 0}, Case{0, -1}, Case{0, 2}}) {
    EXPECT_EQ(items.Cell(3, c.column, c.row), "") << c.column << "," << c.row;
    EXPECT_FALSE(items.SetCell(3, c.column, c.row, "z"));
  }
  EXPECT_TRUE(items.SetCell(3, 0, 1, "cap"));
  EXPECT_EQ(items[1].Caption, "cap");
  // A column count of 5 admits column 4, which is SubItems[3]. Row 0 is padded from {a0, b0} with
  // one empty entry before "far" lands.
  EXPECT_TRUE(items.SetCell(5, 4, 0, "far"));
  EXPECT_EQ(items[0].SubItems, (std::vector<std::string>{"a0", "b0", "", "far"}));
}

// Insert clamps its index. On 3 rows, 9 becomes 3 (an append) and -2 becomes 0, and an empty list
// inserts at 0. The new row has an empty caption and ImageIndex -1.
TEST(ListItems, InsertMovesContentsNotPositions) {
  struct Case {
    int count, index, expectedAt;
  };
  for (Case c : {Case{3, 0, 0}, Case{3, 1, 1}, Case{3, 3, 3}, Case{0, 0, 0}, Case{3, 9, 3}, Case{3, -2, 0}}) {
    TListItems items = MakeRows(c.count);
    const int at = items.Insert(c.index);
    ASSERT_EQ(at, c.expectedAt);
    ASSERT_EQ(items.Count(), c.count + 1);
    EXPECT_EQ(items[at].Caption, "");
    EXPECT_EQ(items[at].ImageIndex, -1);
    // Every former row keeps caption, image, data and sub-items, shifted by one after `at`.
    for (int i = 0; i < c.count; ++i) {
      // Rows before at keep their index and the rest move down by one. For example, with count 3
      // and at 1, row 0 stays at 0 and rows 1 and 2 end at 2 and 3.
      const TListItem& moved = items[i < at ? i : i + 1];
      EXPECT_EQ(moved.Caption, "r" + std::to_string(i));
      EXPECT_EQ(moved.ImageIndex, i);
      EXPECT_EQ(moved.Data, reinterpret_cast<void*>(static_cast<intptr_t>(100 + i)));
      EXPECT_EQ(moved.SubItems[1], "b" + std::to_string(i));
      EXPECT_EQ(moved.SubItemObjects[1], reinterpret_cast<void*>(static_cast<intptr_t>(200 + i)));
    }
  }
}

// Argument order does not matter. Equal indexes, or one outside 0..5, return false and leave every
// row in place.
TEST(ListItems, ExchangeIsSymmetricAndIgnoresBadIndexes) {
  struct Case {
    int a, b;
    bool changes;
  };
  for (Case c : {Case{5, 2, true}, Case{2, 5, true}, Case{3, 3, false}, Case{-1, 2, false}, Case{2, 6, false}}) {
    TListItems items = MakeRows(6);
    EXPECT_EQ(items.Exchange(c.a, c.b), c.changes);
    if (c.changes) {
      EXPECT_EQ(items[2].Caption, "r5");
      EXPECT_EQ(items[5].Caption, "r2");
      EXPECT_EQ(items[2].SubItems[0], "a5");
      // Data 102 belonged to row 2 and now sits at row 5 with the rest of that row.
      EXPECT_EQ(items[5].Data, reinterpret_cast<void*>(intptr_t{102}));
    } else {
      for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i].Caption, "r" + std::to_string(i));
    }
  }
}

// With widths 100, 50 and 30, ColumnLeft is the sum of earlier widths and ColumnRight adds the
// column's own width. Past the end, the left edge is the total 180 and the right edge is 0, and
// column -1 gives 0 for both. ColumnAt adds scroll to x: 60+50=110 falls in column 1, 180 is past
// all columns (-1), and -5 still maps to column 0.
TEST(ListViewLayout, ColumnEdgesAndHitTest) {
  const std::vector<int> widths{100, 50, 30};
  struct Case {
    int column, left, right;
  };
  for (Case c : {Case{0, 0, 100}, Case{1, 100, 150}, Case{2, 150, 180}, Case{3, 180, 0}, Case{-1, 0, 0}}) {
    EXPECT_EQ(ColumnLeft(widths, c.column), c.left) << c.column;
    EXPECT_EQ(ColumnRight(widths, c.column), c.right) << c.column;
  }
  struct Hit {
    int x, scroll, column;
  };
  for (Hit h :
       {Hit{0, 0, 0}, Hit{99, 0, 0}, Hit{100, 0, 1}, Hit{179, 0, 2}, Hit{180, 0, -1}, Hit{60, 50, 1}, Hit{-5, 0, 0}}) {
    EXPECT_EQ(ColumnAt(widths, h.x, h.scroll), h.column) << h.x << " " << h.scroll;
  }
}

// ViewHeight is header + row*(count+1) + 4. So 20+24*1+4=48 and 25+24*4+4; the extra row is one
// spare row. FitColumnWidth gives the target column the client width minus the other columns:
// 400-160=240 and 400-40=360. A bad index gives -1.
TEST(ListViewLayout, ViewHeightFitAndScrollDeltas) {
  EXPECT_EQ(ViewHeight(20, 24, 0), 48);
  EXPECT_EQ(ViewHeight(25, 24, 3), 25 + 96 + 4);
  const std::vector<int> widths{160, 40};
  EXPECT_EQ(FitColumnWidth(widths, 1, 400), 240);
  EXPECT_EQ(FitColumnWidth(widths, 0, 400), 360);
  EXPECT_EQ(FitColumnWidth(widths, -1, 400), -1);
  EXPECT_EQ(FitColumnWidth(widths, 2, 400), -1);
  struct Stretch {
    int target, client, minWidth, width;
  };
  // Stretch uses the same subtraction but never goes below minWidth. 150-160=-10 becomes 30,
  // 100-160 becomes 0, 100-40=60 is kept, and 30-40 becomes 50.
  for (Stretch c : {Stretch{1, 400, 30, 240}, Stretch{1, 150, 30, 30}, Stretch{1, 100, 0, 0}, Stretch{0, 100, 50, 60},
                    Stretch{0, 30, 50, 50}, Stretch{-1, 400, 30, -1}, Stretch{2, 400, 30, -1}}) {
    EXPECT_EQ(StretchColumnWidth(widths, c.target, c.client, c.minWidth), c.width) << c.target << " " << c.client;
  }
  struct Case {
    int left, right, scroll, client, delta;
  };
  // The delta is 0 when left..right already lies in scroll..scroll+client. A right edge of 300
  // past 200 scrolls by +100. A left edge of 10 before scroll 40 gives -30. 100..150 exactly fills
  // 100..150, so it gives 0.
  for (Case c :
       {Case{0, 100, 0, 200, 0}, Case{50, 300, 0, 200, 100}, Case{10, 60, 40, 200, -30}, Case{100, 150, 100, 50, 0}}) {
    EXPECT_EQ(EnsureVisibleDelta(c.left, c.right, c.scroll, c.client), c.delta);
  }
  // 130 is ColumnLeft of column 3 (100+0+50=150) minus the scroll of 20.
  EXPECT_EQ(ScrollToColumnDelta({100, 0, 50, 30}, 3, 20), 130);
}

// Even and odd rows get different brushes with black text. With both flags set, row 3 is navy with
// white text. The third (hot) flag alone gives clGradientInactiveCaption. ResolveSystemColor
// passes a plain colour through and maps clBtnFace to a colour whose red part is 240.
TEST(ListViewLayout, StripedRowColours) {
  EXPECT_EQ(StripedRowColors(0, false, false).Brush, 0xFFF0F0);
  EXPECT_EQ(StripedRowColors(1, false, false).Brush, 0xFFC0C0);
  EXPECT_EQ(StripedRowColors(1, false, false).Font, clBlack);
  EXPECT_EQ(StripedRowColors(3, true, true).Brush, clNavy);
  EXPECT_EQ(StripedRowColors(3, true, true).Font, clWhite);
  EXPECT_EQ(StripedRowColors(2, false, true).Brush, clGradientInactiveCaption);
  EXPECT_EQ(StripedRowColors(2, false, true).Font, clBlack);  // readable on the pale hot colour
  EXPECT_EQ(ResolveSystemColor(255), 255);
  EXPECT_EQ(ColorRed(ResolveSystemColor(clBtnFace)), 240);
}
