/*
 * Tests thumbnail filling in two layers. TThumbnailWalk is a pure cursor driven as Start,
 * SetNextIndex, then repeated Next(count, ready), which returns Request, Idle or Finished, with
 * Done(index, count) after each request. TListViewThumbnail steps such a walk, calls
 * OnGetDisplayBitmap for each requested row and stores the result in its image list (icon style)
 * or paints it with the row (report style). The fixture records the rows painted, gives row i a
 * colour whose blue part is i*20, throws for failingRow, and collects reported errors. Fill wraps
 * AddFileItem calls between BeginItems and EndItems, and RunFill steps until the fill ends or a
 * step idles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ui/ListViewThumbnail.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/ThumbnailWalk.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

using TStep = TThumbnailWalk::TStep;

// ---- the walk ---------------------------------------------------------------

std::vector<int> WalkOrder(int start, int count, std::vector<bool> ready) {
  // Simulates a walk that starts at start and marks each requested row ready before calling Done.
  // It returns the rows requested, and the guard stops it after 100 steps. For example, with start
  // 0 and ready {t,f,t,t,f}, it requests only 1 and 4.
  TThumbnailWalk walk;
  walk.Start();
  walk.SetNextIndex(start);
  std::vector<int> order;
  for (int guard = 0; guard < 100; ++guard) {
    const auto action = walk.Next(count, [&](int i) { return ready[static_cast<size_t>(i)]; });
    if (action.Step != TStep::Request) break;
    order.push_back(action.Index);
    ready[static_cast<size_t>(action.Index)] = true;
    walk.Done(action.Index, count);
  }
  return order;
}

TEST(ThumbnailWalk, RequestsRowsWithoutPicturesInOrder) {
  EXPECT_EQ(WalkOrder(0, 4, {false, false, false, false}), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(WalkOrder(0, 5, {true, false, true, true, false}), (std::vector<int>{1, 4}));
  // Starting at 2 requests rows 2 and 3 only; earlier rows are not revisited.
  EXPECT_EQ(WalkOrder(2, 4, {false, false, false, false}), (std::vector<int>{2, 3}));
  EXPECT_EQ(WalkOrder(0, 3, {true, true, true}), (std::vector<int>{}));
}

// Next stays Idle with no next index, or with index 7 past a count of 3, and the walk keeps
// running. Done on the last row (2 of 3) stops it, after which Next reports Finished. A walk whose
// rows are all ready finishes at once.
TEST(ThumbnailWalk, WaitsWithoutNextIndexOrPastTheEndAndEndsAfterTheLastRow) {
  TThumbnailWalk walk;
  const auto none = [](int) { return false; };
  walk.Start();
  EXPECT_EQ(walk.Next(3, none).Step, TStep::Idle);
  walk.SetNextIndex(7);
  EXPECT_EQ(walk.Next(3, none).Step, TStep::Idle);
  EXPECT_TRUE(walk.Running());
  walk.SetNextIndex(2);
  const auto action = walk.Next(3, none);
  EXPECT_EQ(action.Step, TStep::Request);
  walk.Done(2, 3);
  EXPECT_FALSE(walk.Running());
  EXPECT_EQ(walk.Next(3, none).Step, TStep::Finished);
  walk.Start();
  walk.SetNextIndex(2);
  EXPECT_EQ(walk.Next(3, [](int) { return true; }).Step, TStep::Finished);
}

// ---- the list view ----------------------------------------------------------

class ThumbnailListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Errors caught by the list reach this reporter, and TearDown removes it before the fixture is
    // destroyed.
    SetUiErrorReporter([this](const std::string& message) { errors.push_back(message); });
    list.resize(300, 400);
    list.OnGetDisplayBitmap = [this](TListViewThumbnail*, int index, Bitmap& bitmap) {
      painted.push_back(index);
      if (index == failingRow) throw std::runtime_error("broken picture");
      // The value is opaque ARGB with index*20 in the blue byte, so row 2 reads blue 40.
      bitmap.Fill(0xFF000000u | static_cast<TColor32>(index * 20));
    };
  }
  void TearDown() override { SetUiErrorReporter(nullptr); }
  void Fill(const std::vector<std::string>& files, int begin = -1) {
    list.BeginItems(begin);
    for (const auto& file : files) list.AddFileItem(file);
    list.EndItems();
  }
  // Stops when FillRunning turns false or a step returns Idle. At most 1000 steps are taken.
  void RunFill() {
    for (int guard = 0; guard < 1000 && list.FillRunning(); ++guard)
      if (list.StepThumbnails() == TStep::Idle) break;
  }
  std::vector<int> ImageIndexes() {
    std::vector<int> indexes;
    for (int row = 0; row < list.ItemCount(); ++row) indexes.push_back(list.Item(row).ImageIndex);
    return indexes;
  }

  TListViewThumbnail list;
  std::vector<int> painted;
  std::vector<std::string> errors;
  int failingRow = -1;
};

// Nothing is painted until the first StepThumbnails, and each Request paints one row. The image
// list ends 64 wide and 48 high. Rows 0 to 2 get pictures 0 to 2, and DrawIndex stays at the last
// row drawn.
TEST_F(ThumbnailListTest, IconViewFillsRowByRowIntoTheImageList) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 48, 64, true);
  Fill({"/p/a.png", "/p/b.png", "/p/c.png"});
  EXPECT_TRUE(list.FillRunning());
  EXPECT_TRUE(painted.empty());  // nothing before the first tick
  EXPECT_EQ(list.StepThumbnails(), TStep::Request);
  EXPECT_EQ(painted, (std::vector<int>{0}));
  EXPECT_TRUE(list.DrawComplete());
  RunFill();
  EXPECT_EQ(painted, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(list.FillRunning());
  EXPECT_EQ(list.Images().Count(), 3);
  EXPECT_EQ(list.Images().Size(), QSize(64, 48));
  EXPECT_EQ(ImageIndexes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.DrawIndex(), 2);
  // Each icon keeps its own row's picture.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(qBlue(list.Images().Image(row).toImage().pixel(5, 5)), row * 20) << row;
}

// After the first five rows are done, adding three more moves DrawIndex to 5. Only rows 5 to 7 are
// painted, and the list grows to 8 pictures.
TEST_F(ThumbnailListTest, AddingRowsStartsTheWalkAtTheFirstNewRow) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, true);
  Fill({"0.png", "1.png", "2.png", "3.png", "4.png"});
  RunFill();
  painted.clear();
  Fill({"5.png", "6.png", "7.png"});
  EXPECT_EQ(list.DrawIndex(), 5);
  RunFill();
  EXPECT_EQ(painted, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(list.Images().Count(), 8);
}

// ReLoadThumbnail(3) repaints rows 3 and 4. The count stays 5, and the sorted indexes show each
// row still owns a distinct picture.
TEST_F(ThumbnailListTest, ReloadRedoesFromTheRowOnAndReplacesPictures) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, true);
  Fill({"0.png", "1.png", "2.png", "3.png", "4.png"});
  RunFill();
  painted.clear();
  list.ReLoadThumbnail(3);
  RunFill();
  EXPECT_EQ(painted, (std::vector<int>{3, 4}));
  EXPECT_EQ(list.Images().Count(), 5);
  std::vector<int> indexes = ImageIndexes();
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4}));
}

// ResetThumbnail(-1) starts no fill. ResetThumbnail(1) repaints row 1 alone, and its new picture
// has blue 20, which is row 1's colour.
TEST_F(ThumbnailListTest, ResetRedoesOneRowAndMinusOneNothing) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, true);
  Fill({"0.png", "1.png", "2.png", "3.png"});
  RunFill();
  painted.clear();
  list.ResetThumbnail(-1);
  EXPECT_FALSE(list.FillRunning());
  list.ResetThumbnail(1);
  RunFill();
  EXPECT_EQ(painted, (std::vector<int>{1}));
  EXPECT_EQ(list.Images().Count(), 4);
  // The replaced picture is the row's own: its colour follows the row.
  const QImage picture = list.Images().Image(list.Item(1).ImageIndex).toImage();
  EXPECT_EQ(qBlue(picture.pixel(5, 5)), 20);
}

// Refresh repaints both rows and replaces their pictures without growing the list.
TEST_F(ThumbnailListTest, RefreshMakesEveryPictureAnew) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, true);
  Fill({"0.png", "1.png"});
  RunFill();
  painted.clear();
  list.Refresh();
  RunFill();
  EXPECT_EQ(painted, (std::vector<int>{0, 1}));
  EXPECT_EQ(list.Images().Count(), 2);
}

// The exception from row 1 is reported once. Row 1 still counts as ready, with no picture
// (ImageIndex -1), and rows 0 and 2 are still painted.
TEST_F(ThumbnailListTest, AFailingPictureStillCountsAsDone) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, true);
  failingRow = 1;
  Fill({"0.png", "1.png", "2.png"});
  RunFill();
  EXPECT_EQ(painted, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(list.ThumbReady(1));
  EXPECT_EQ(list.Item(1).ImageIndex, -1);
}

// In report style the walk only marks rows ready; the callback runs when rows are drawn and the
// image list stays empty. With size 40, the bitmap is 80 times the device pixel ratio wide.
TEST_F(ThumbnailListTest, ReportViewMarksRowsAndPaintsWhenDrawn) {
  list.SetThumbnailSize(TViewStyle::vsReport, 40, 40, true);
  Fill({"0.png", "1.png", "2.png"});
  painted.clear();
  RunFill();
  EXPECT_TRUE(painted.empty());  // pictures are painted with their rows
  EXPECT_TRUE(list.ThumbReady(0) && list.ThumbReady(1) && list.ThumbReady(2));
  EXPECT_EQ(list.Images().Count(), 0);
  EXPECT_EQ(list.ThumbnailBitmap().Width(), static_cast<int>(80 * list.devicePixelRatioF()));
}

// Both rows are filled with 200 grey. The selected row keeps red 200, while the unselected row is
// drawn dimmer, with red between 150 and 200.
TEST_F(ThumbnailListTest, SelectedRowIsDrawnAtFullBrightness) {
  list.SetThumbnailSize(TViewStyle::vsReport, 40, 40, true);
  list.OnGetDisplayBitmap = [](TListViewThumbnail*, int, Bitmap& bitmap) { bitmap.Fill(0xFFC8C8C8u); };
  Fill({"0.png", "1.png"});
  list.SetSelected(1, true);
  QImage canvas(300, 80, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    list.PaintRow(painter, QRect(0, 0, 300, 40), 0);
    list.PaintRow(painter, QRect(0, 40, 300, 40), 1);
  }
  const int unselected = qRed(canvas.pixel(10, 10));
  const int selected = qRed(canvas.pixel(10, 50));
  EXPECT_EQ(selected, 200);
  EXPECT_LT(unselected, 200);
  EXPECT_GT(unselected, 150);
}

TEST(ThumbnailCellLayout, OneCellPerThumbnailSizeWithGapsAround) {
  // The arguments are picture width, picture height and font height.
  const TThumbnailCell cell = ThumbnailCell(96, 64, 14);
  EXPECT_EQ(cell.Width, 96 + 2 * kThumbnailCellGap);
  EXPECT_EQ(cell.Picture, (TCellBox{kThumbnailCellGap, kThumbnailCellGap, 96, 64}));
  EXPECT_GE(cell.Label.Top, cell.Picture.Top + cell.Picture.Height);
  EXPECT_GE(cell.Label.Height, 14);
  EXPECT_GT(cell.Label.Left, 0);
  EXPECT_LT(cell.Label.Left + cell.Label.Width, cell.Width);  // labels of neighbours never touch
  EXPECT_GT(cell.Height, cell.Label.Top + cell.Label.Height);
}

// Each cell has the size from ThumbnailCell, and cells sit side by side on one top line. The
// selected picture keeps its red unchanged and gets a navy frame 2 pixels above its top.
TEST_F(ThumbnailListTest, IconViewPutsPicturesOnARegularGridAndFramesTheSelectedOne) {
  list.OnGetDisplayBitmap = [](TListViewThumbnail*, int, Bitmap& bitmap) { bitmap.Fill(0xFFFF0000u); };
  list.SetThumbnailSize(TViewStyle::vsIcon, 48, 48, true);
  Fill({"/p/a.png", "/p/とても長い名前の画像ファイル.png", "/p/bb.png"});
  RunFill();
  list.show();
  QApplication::processEvents();
  const TThumbnailCell cell = ThumbnailCell(48, 48, list.IconView()->fontMetrics().height());
  std::vector<QRect> rects;
  for (int row = 0; row < 3; ++row) rects.push_back(list.ItemRect(row));
  for (int row = 0; row < 3; ++row) {
    const QRect& rect = rects[static_cast<size_t>(row)];
    EXPECT_EQ(rect.size(), QSize(cell.Width, cell.Height)) << row;
    EXPECT_EQ(rect.left(), rects[0].left() + row * cell.Width) << row;
    EXPECT_EQ(rect.top(), rects[0].top()) << row;
  }
  list.SetItemIndex(1);
  QApplication::processEvents();
  const QImage picture = list.IconView()->viewport()->grab().toImage();
  const QPoint origin = rects[1].topLeft();
  const QPoint centre = origin + QPoint(cell.Picture.Left + 24, cell.Picture.Top + 24);
  EXPECT_EQ(picture.pixelColor(centre), QColor(Qt::red));  // drawn as it is, not tinted
  const QPoint frame = origin + QPoint(cell.Picture.Left + 24, cell.Picture.Top - 2);
  EXPECT_EQ(picture.pixelColor(frame), ToQColor(clNavy));
  const QPoint unselected = rects[0].topLeft() + QPoint(cell.Picture.Left + 24, cell.Picture.Top + 24);
  EXPECT_EQ(picture.pixelColor(unselected), QColor(Qt::red));
}

// The caption is the file name without its directory and only its last extension, so "b.c.png"
// gives "b.c" and "noext" is kept. OnGetDisplayText can rewrite the column-0 text, and the
// rewritten text is what gets stored.
TEST_F(ThumbnailListTest, CaptionsAreFileNamesWithoutTheLastExtension) {
  list.OnGetDisplayText = [](TListViewThumbnail*, int, int column, std::string& text) {
    if (column == 0 && text == "upper") text = "UPPER";
  };
  Fill({"/a/b.c.png", "/a/Tom&Jerry.wav", "upper.jpg", "noext"});
  EXPECT_EQ(list.Item(0).Caption, "b.c");
  EXPECT_EQ(list.Item(1).Caption, "Tom&Jerry");
  EXPECT_EQ(list.Item(2).Caption, "UPPER");
  EXPECT_EQ(list.Item(3).Caption, "noext");
}

// With false as the last argument, adding rows starts no fill. A zero size keeps the 32-wide
// bitmap but still switches to report style, and true starts the fill.
TEST_F(ThumbnailListTest, ZeroSizeKeepsTheBitmapButSwitchesStyleAndStarts) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, false);
  Fill({"0.png", "1.png"});
  EXPECT_FALSE(list.FillRunning());
  list.SetThumbnailSize(TViewStyle::vsReport, 0, 50, true);
  EXPECT_EQ(list.ViewStyle(), TViewStyle::vsReport);
  EXPECT_EQ(list.ThumbnailBitmap().Width(), 32);
  EXPECT_TRUE(list.FillRunning());
}

// A request for row 9, which does not exist, marks drawing complete without calling the bitmap
// callback.
TEST_F(ThumbnailListTest, RequestForARemovedRowOnlyCompletes) {
  list.SetThumbnailSize(TViewStyle::vsIcon, 32, 32, true);
  Fill({"0.png"});
  list.HandleThumbnailRequest(9);
  EXPECT_TRUE(list.DrawComplete());
  EXPECT_TRUE(painted.empty());
}

}  // namespace
}  // namespace p2
