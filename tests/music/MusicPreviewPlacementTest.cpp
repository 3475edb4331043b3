/*
 * Tests PlacePreviewPair, which places a piano-roll window and a preview window inside a work
 * area. It takes their rectangles, whether each was restored from a save, and optionally a tool
 * window to keep clear of. Saved windows stay where they were, even overlapping each other. Fresh
 * ones go beside or below them, shrinking only when no full-size spot fits. Results must never
 * leave the work area.
 */
#include "music/MusicPreviewPlacement.h"

#include <gtest/gtest.h>

#include "common/Rects.h"
#include "foundation/WindowPlacement.h"

using namespace p2;

namespace {

using p2test::At;
using p2test::Inside;

// Two 632-wide windows need 1264 pixels side by side. The 1024-wide area stacks them instead (475
// × 2 = 950 ≤ 1000). At 800 × 600 neither fits, so they sit side by side shrunk.
TEST(PreviewPlacement, FreshWindowsNeverCoverEachOther) {
  const TRect designed = At(63, 347, 632, 475);  // both windows open here by themselves
  struct Case {
    TRect work;
    bool sideBySide, fullSize;
  } cases[] = {
      {At(0, 0, 1920, 1050), true, true},
      {At(0, 30, 1024, 1000), false, true},
      {At(0, 0, 800, 600), true, false},
  };
  for (const Case& c : cases) {
    const TPreviewPair placed = PlacePreviewPair(c.work, {designed, designed}, false, false);
    EXPECT_FALSE(RectsOverlap(placed.Roll, placed.Preview)) << c.work.Width();
    EXPECT_TRUE(Inside(placed.Roll, c.work) && Inside(placed.Preview, c.work)) << c.work.Width();
    // Equal tops means side by side; different tops means stacked.
    EXPECT_EQ(placed.Roll.Top == placed.Preview.Top, c.sideBySide) << c.work.Width();
    EXPECT_EQ(placed.Preview.Width() == designed.Width(), c.fullSize) << c.work.Width();
  }
}

TEST(PreviewPlacement, SavedWindowsStayAndAFreshOneGoesBesideThem) {
  const TRect work = At(0, 0, 1920, 1050);
  const TRect saved = At(100, 100, 600, 400), fresh = At(100, 100, 632, 475);
  TPreviewPair placed = PlacePreviewPair(work, {saved, saved}, true, true);
  EXPECT_TRUE(RectsOverlap(placed.Roll, placed.Preview));  // the user's choice
  // Only the roll is saved, so it keeps its place and the fresh preview starts at its right edge,
  // 100 + 600 = 700.
  placed = PlacePreviewPair(work, {saved, fresh}, true, false);
  EXPECT_EQ(placed.Roll.Left, saved.Left);
  EXPECT_EQ(placed.Preview.Left, saved.Right);
  // The saved preview starts at x = 1300, so the fresh roll ends there.
  placed = PlacePreviewPair(work, {fresh, At(1300, 0, 600, 400)}, false, true);
  EXPECT_EQ(placed.Roll.Right, 1300);
  EXPECT_FALSE(RectsOverlap(placed.Roll, placed.Preview));
  // No room left or right: below.
  placed = PlacePreviewPair(At(0, 0, 1000, 1000), {At(200, 0, 600, 400), fresh}, true, false);
  EXPECT_EQ(placed.Preview.Top, 400);
  EXPECT_FALSE(RectsOverlap(placed.Roll, placed.Preview));
}

// The tool's window is kept above others: a preview placed under it would be
// hidden. Work areas and tool windows as users have them, the tool's at its
// default size (421 x 553 inside a frame).
TEST(PreviewPlacement, FreshWindowsStayClearOfTheToolWindow) {
  // The tool window is at its default place; cases below move it or change the work area.
  const TRect designed = At(63, 347, 632, 475);
  const TRect tool = At(63, 100, 429, 587);
  const struct Case {
    const char* name;
    TRect work, tool;
    TPreviewPair windows;
    bool rollSaved, previewSaved;
    bool fullSize;
  } cases[] = {
      {"full HD", At(0, 0, 1920, 1050), tool, {designed, designed}, false, false, true},
      {"1600x1000, tool at the corner",
       At(0, 0, 1600, 1000),
       At(0, 0, 429, 587),
       {designed, designed},
       false,
       false,
       true},
      {"panel on top, tool on the right",
       At(0, 30, 1920, 1050),
       At(1400, 200, 429, 587),
       {designed, designed},
       false,
       false,
       true},
      {"laptop, tool in the middle",
       At(0, 0, 1366, 768),
       At(468, 90, 429, 587),
       {designed, designed},
       false,
       false,
       false},
      {"800x600", At(0, 0, 800, 600), At(0, 0, 429, 587), {designed, designed}, false, false, false},
      {"tool taller than the screen",
       At(0, 0, 1280, 720),
       At(0, 0, 429, 800),
       {designed, designed},
       false,
       false,
       false},
      {"preview saved", At(0, 0, 1920, 1050), tool, {designed, At(700, 500, 632, 475)}, false, true, true},
      {"preview saved, no room beside it",
       At(0, 0, 1366, 768),
       At(63, 100, 429, 587),
       {designed, At(700, 150, 632, 475)},
       false,
       true,
       false},
      {"piano roll saved", At(0, 0, 1920, 1050), tool, {At(1000, 0, 632, 475), designed}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPreviewPair placed = PlacePreviewPair(c.work, c.windows, c.rollSaved, c.previewSaved, c.tool);
    EXPECT_FALSE(RectsOverlap(placed.Roll, c.tool));
    EXPECT_FALSE(RectsOverlap(placed.Preview, c.tool));
    EXPECT_FALSE(RectsOverlap(placed.Roll, placed.Preview));
    EXPECT_TRUE(Inside(placed.Roll, c.work) && Inside(placed.Preview, c.work));
    if (c.rollSaved) {
      EXPECT_EQ(placed.Roll.Left, c.windows.Roll.Left);
    }
    if (c.previewSaved) {
      EXPECT_EQ(placed.Preview.Left, c.windows.Preview.Left);
    }
    // Full size means the roll keeps the designed size and the preview keeps the size it was
    // given, saved or not. The laptop case needs 632 + 632 + 429 = 1693 pixels across but has
    // 1366, so it shrinks.
    const bool fullSize = placed.Roll.Width() == designed.Width() && placed.Roll.Height() == designed.Height() &&
                          placed.Preview.Width() == c.windows.Preview.Width() &&
                          placed.Preview.Height() == c.windows.Preview.Height();
    EXPECT_EQ(fullSize, c.fullSize);
  }
}

// A tool window on another screen, or none, changes nothing.
TEST(PreviewPlacement, AToolWindowElsewhereChangesNothing) {
  const TRect work = At(0, 0, 1920, 1050), designed = At(63, 347, 632, 475);
  const TPreviewPair alone = PlacePreviewPair(work, {designed, designed}, false, false);
  // x = 1920 starts just past the right edge of the 0..1920 work area, and TRect{} stands for no
  // tool. Both must place the windows as if no tool were given.
  for (const TRect& tool : {At(1920, 0, 429, 587), TRect{}}) {
    const TPreviewPair placed = PlacePreviewPair(work, {designed, designed}, false, false, tool);
    EXPECT_EQ(placed.Roll.Left, alone.Roll.Left);
    EXPECT_EQ(placed.Roll.Top, alone.Roll.Top);
    EXPECT_EQ(placed.Preview.Left, alone.Preview.Left);
    EXPECT_EQ(placed.Preview.Top, alone.Preview.Top);
  }
}

}  // namespace
