#include "foundation/WindowPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Rects.h"

using namespace p2;

namespace {

using p2test::At;
using p2test::Inside;

// A preview opened alone (the song preview of the lyric page), on screens as users have
// them, the tool's window (421 x 553 inside a frame) where they leave it.
TEST(WindowPlacement, ALonePreviewOpensClearOfTheToolWindow) {
  const TRect designed = At(296, 146, 632, 475);  // where it opens by itself, centred on 1024 x 768
  const struct Case {
    const char* name;
    TRect work, tool;
    bool fullSize;
  } cases[] = {
      {"1024x768, tool in the middle", At(0, 0, 1024, 768), At(297, 90, 429, 587), false},
      {"1024x768, tool at the left", At(0, 0, 1024, 768), At(0, 0, 429, 587), false},
      {"1024x768, tool at the right", At(0, 0, 1024, 768), At(595, 100, 429, 587), false},
      {"1280x720, tool at the left", At(0, 0, 1280, 720), At(0, 0, 429, 587), true},
      {"1366x768 with a panel, tool in the middle", At(0, 28, 1366, 740), At(468, 90, 429, 587), false},
      {"1600x900, tool at the left", At(0, 0, 1600, 900), At(20, 20, 429, 587), true},
      {"full HD, tool at the right", At(0, 0, 1920, 1050), At(1480, 300, 429, 587), true},
      {"second screen", At(1920, 0, 1920, 1080), At(2000, 100, 429, 587), true},
      {"800x600", At(0, 0, 800, 600), At(0, 0, 429, 587), false},
      {"tool taller than the screen", At(0, 0, 1280, 720), At(0, 0, 429, 800), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect placed = PlacePreviewClearOf(c.work, designed, c.tool);
    EXPECT_FALSE(RectsOverlap(placed, c.tool));
    EXPECT_TRUE(Inside(placed, c.work));
    EXPECT_EQ(placed.Width() == designed.Width() && placed.Height() == designed.Height(), c.fullSize);
    // Shrunk only as far as the room beside the tool needs.
    EXPECT_GE(placed.Width(), std::min(designed.Width(), 250));
    EXPECT_EQ(placed.Height(), std::min(designed.Height(), c.work.Height()));
  }
}

// Without the tool's window on the screen the preview opens in its middle.
TEST(WindowPlacement, ALonePreviewWithoutAToolIsCentred) {
  const TRect work = At(0, 30, 1024, 738), designed = At(0, 0, 632, 475);
  for (const TRect& tool : {TRect{}, At(1024, 0, 429, 587)}) {
    const TRect placed = PlacePreviewClearOf(work, designed, tool);
    EXPECT_EQ(placed.Left, 196);
    EXPECT_EQ(placed.Top, 30 + 131);
    EXPECT_EQ(placed.Width(), 632);
    EXPECT_EQ(placed.Height(), 475);
  }
  const TRect small = PlacePreviewClearOf(At(0, 0, 500, 400), designed, {});
  EXPECT_EQ(small.Left, 0);
  EXPECT_EQ(small.Width(), 500);
  EXPECT_EQ(small.Height(), 400);
}

}  // namespace
