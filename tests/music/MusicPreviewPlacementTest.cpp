#include "music/MusicPreviewPlacement.h"

#include <gtest/gtest.h>

using namespace p2;

namespace {

TRect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

bool Inside(const TRect& r, const TRect& work) {
  return r.Left >= work.Left && r.Top >= work.Top && r.Right <= work.Right && r.Bottom <= work.Bottom;
}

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
    EXPECT_EQ(placed.Roll.Top == placed.Preview.Top, c.sideBySide) << c.work.Width();
    EXPECT_EQ(placed.Preview.Width() == designed.Width(), c.fullSize) << c.work.Width();
  }
}

TEST(PreviewPlacement, SavedWindowsStayAndAFreshOneGoesBesideThem) {
  const TRect work = At(0, 0, 1920, 1050);
  const TRect saved = At(100, 100, 600, 400), fresh = At(100, 100, 632, 475);
  TPreviewPair placed = PlacePreviewPair(work, {saved, saved}, true, true);
  EXPECT_TRUE(RectsOverlap(placed.Roll, placed.Preview));  // the user's choice
  placed = PlacePreviewPair(work, {saved, fresh}, true, false);
  EXPECT_EQ(placed.Roll.Left, saved.Left);
  EXPECT_EQ(placed.Preview.Left, saved.Right);
  placed = PlacePreviewPair(work, {fresh, At(1300, 0, 600, 400)}, false, true);
  EXPECT_EQ(placed.Roll.Right, 1300);
  EXPECT_FALSE(RectsOverlap(placed.Roll, placed.Preview));
  // No room left or right: below.
  placed = PlacePreviewPair(At(0, 0, 1000, 1000), {At(200, 0, 600, 400), fresh}, true, false);
  EXPECT_EQ(placed.Preview.Top, 400);
  EXPECT_FALSE(RectsOverlap(placed.Roll, placed.Preview));
}

}  // namespace
