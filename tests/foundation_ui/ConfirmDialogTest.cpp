/*
 * Checks where the confirmation box lands relative to the mouse cursor and how the confirmation
 * form is laid out. The placement cases give PlaceConfirmDialog a cursor, the 199 x 56 box size
 * and a work area, then compare the top-left corner it returns. The form case prepares a dialog
 * with a question and checks its texts and size, then checks that the two buttons split the width
 * again after a resize.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <vector>

#include "foundation/ui/ConfirmPlacement.h"
#include "foundation/ui/FormConfirmDialog.h"

namespace p2 {
namespace {

struct PlacementCase {
  const char* name;
  TScreenPoint cursor;
  TScreenRect workArea;
  TScreenPoint expected;
};

TEST(ConfirmPlacement, BelowRightOfTheCursorInsideTheWorkArea) {
  // A 199 x 56 box on a 1920 x 1080 screen whose task bar takes the bottom 40.
  const TScreenRect screen{0, 0, 1920, 1040};
  // Work areas are left, top, right, bottom in absolute screen coordinates, so corners on the
  // second monitor are absolute too: 3200 - 199 = 3001.
  const TScreenRect second{1920, 0, 3200, 1024};
  // The box normally sits 8 pixels right of and below the cursor, so {100, 200} gives {108, 208}.
  // Past an edge it is pulled back to end on that edge: 1920 - 199 = 1721 and 1040 - 56 = 984. At
  // {1713, 976} the box already ends exactly on both edges and is not moved.
  const std::vector<PlacementCase> cases = {
      {"free space", {100, 200}, screen, {108, 208}},
      {"bottom-right corner", {1919, 1079}, screen, {1721, 984}},
      {"near the right edge", {1800, 300}, screen, {1721, 308}},
      {"near the bottom edge", {300, 1000}, screen, {308, 984}},
      {"exactly touching", {1713, 976}, screen, {1721, 984}},
      {"second monitor", {3190, 10}, second, {3001, 18}},
      {"left of the second monitor", {1921, 1020}, second, {1929, 968}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceConfirmDialog(c.cursor, 199, 56, c.workArea), c.expected) << c.name;
}

TEST(ConfirmPlacement, BoxLargerThanTheAreaKeepsItsCornerInside) {
  // A box larger than the area on both axes is clamped to the area's top-left, so it overflows
  // right and down rather than leaving the left or top.
  EXPECT_EQ(PlaceConfirmDialog({50, 50}, 500, 400, {0, 0, 300, 200}), (TScreenPoint{0, 0}));
}

TEST(FormConfirmDialog, CaptionButtonsAndSize) {
  TFormConfirmDialog dialog;
  dialog.Prepare("削除しますか？");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("確認"));
  EXPECT_EQ(dialog.CaptionPanel()->text(), QStringLiteral("削除しますか？"));
  EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("キャンセル"));
  EXPECT_TRUE(dialog.OkButton()->isDefault());
  EXPECT_EQ(dialog.size(), QSize(199, 56));
  EXPECT_EQ(dialog.CaptionPanel()->height(), 35);
  // Each button takes half the width, also after a resize.
  EXPECT_EQ(dialog.OkButton()->width(), 99);
  dialog.show();
  dialog.resize(300, 56);
  // Lets the resize reach the dialog's layout before widths are read: 300 splits into two
  // 150-pixel buttons, where 199 gave 99.
  QApplication::processEvents();
  EXPECT_EQ(dialog.OkButton()->width(), 150);
  EXPECT_EQ(dialog.CancelButton()->x(), 150);
}

}  // namespace
}  // namespace p2
