/*
 * Tests saving and restoring window placement through TRTTIFormBounds and TRTTIFormPosition
 * against hand-built monitor layouts. FormToSelf turns a window's normal rectangle and state into
 * a monitor index and a position relative to that monitor's work area. SelfToForm turns the saved
 * values back into a TFormPlacement: it picks a monitor and keeps the framed window inside one
 * work area, or asks for it to be centred. The table test pins each placement rule with its
 * numbers.
 */
#include "foundation/FormBounds.h"

#include <gtest/gtest.h>

using namespace p2;

namespace {

// The work area is the bounds less a strip of taskbar pixels along the bottom; with the default 40
// a 1080-high screen has a 1040-high work area.
TMonitor Screen(int left, int top, int width, int height, bool primary, int taskbar = 40) {
  TMonitor m;
  m.Bounds = {left, top, left + width, top + height};
  m.WorkArea = {left, top, left + width, top + height - taskbar};
  m.Primary = primary;
  return m;
}

// A 1920 x 1080 primary with a 1280 x 1024 screen to its right, spanning x 1920 to 3200; work
// areas 1040 and 984 high.
const std::vector<TMonitor> kTwoScreens = {Screen(0, 0, 1920, 1080, true), Screen(1920, 0, 1280, 1024, false)};
const std::vector<TMonitor> kFullHd = {Screen(0, 0, 1920, 1080, true)};
// No taskbar: the work area is the whole 1024 x 768.
const std::vector<TMonitor> kSmallScreen = {Screen(0, 0, 1024, 768, true, 0)};

const TFrameMargins kNoFrame = {};
// Left, top, right, bottom, as the table's numbers bear out: a framed window is 8 wider and 34
// taller than its client area.
const TFrameMargins kFrame = {4, 30, 4, 4};  // borders, and a title bar on top

// A form with only its frame and normal size set; SelfToForm takes the frame from it and, for
// TRTTIFormPosition, the size as well.
TFormGeometry Framed(const TFrameMargins& frame, int width = 0, int height = 0) {
  TFormGeometry form;
  form.NormalRect = {0, 0, width, height};
  form.Frame = frame;
  return form;
}

}  // namespace

TEST(FormBounds, PositionIsRelativeToTheNearestWorkArea) {
  TRTTIFormBounds bounds;
  // 2000 lies on the second screen, so Monitor is 1 and Left is 2000 - 1920 = 80; the size is 2400
  // - 2000 by 400 - 100.
  bounds.FormToSelf({{2000, 100, 2400, 400}, wsNormal, kNoFrame}, kTwoScreens);
  EXPECT_EQ(bounds.Monitor, 1);
  EXPECT_EQ(bounds.Left, 80);
  EXPECT_EQ(bounds.Top, 100);
  EXPECT_EQ(bounds.Width, 400);
  EXPECT_EQ(bounds.Height, 300);

  // Turned back with no frame, 80 + 1920 gives the same 2000.
  const TFormPlacement p = bounds.SelfToForm(Framed(kNoFrame), kTwoScreens);
  EXPECT_FALSE(p.Centre);
  EXPECT_EQ(p.Left, 2000);
  EXPECT_EQ(p.Top, 100);
}

TEST(FormBounds, MaximisedWindowKeepsItsNormalSize) {
  TRTTIFormBounds bounds;
  bounds.FormToSelf({{100, 50, 900, 650}, wsMaximized, kNoFrame}, kTwoScreens);
  // wsMaximized is saved as 2.
  EXPECT_EQ(bounds.WindowState, 2);
  const TFormPlacement p = bounds.SelfToForm(Framed(kFrame), kTwoScreens);
  EXPECT_EQ(p.State, wsMaximized);
  // The 800 x 600 normal rectangle is restored as saved, with the frame added or not.
  EXPECT_EQ(p.Width, 800);
  EXPECT_EQ(p.Height, 600);
  EXPECT_EQ(p.Left, 100);
}

// The window with its frame lies wholly inside one work area: moved first,
// shrunk only where it cannot fit; the saved place and size are of the client area.
TEST(FormBounds, PlacementRulesTable) {
  // Each row gives the name, screens and frame, the saved Monitor, Left, Top, Width and Height,
  // then the expected Centre flag and placement.
  struct Case {
    const char* name;
    const std::vector<TMonitor>& screens;
    TFrameMargins frame;
    int monitor, left, top, width, height;
    bool centre;
    int x, y, w, h;
  } cases[] = {
      {"monitor gone falls back to the primary", kTwoScreens, kNoFrame, 5, 10, 20, 400, 300, false, 10, 20, 400, 300},
      {"off every work area is centred", kTwoScreens, kNoFrame, 0, 5000, 5000, 400, 300, true, 760, 370, 400, 300},
      {"inside the taskbar strip is off the work area", kTwoScreens, kNoFrame, 0, 10, 1050, 400, 300, true, 760, 370,
       400, 300},
      {"right edge is excluded", kTwoScreens, kNoFrame, 0, 3200, 0, 400, 300, true, 760, 370, 400, 300},
      {"tiny sizes become the default", kTwoScreens, kNoFrame, 0, 0, 0, 50, 99, false, 0, 0, 320, 200},
      {"negative monitor", kTwoScreens, kNoFrame, -1, 0, 0, 400, 300, false, 0, 0, 400, 300},
      {"wider than its screen fits it", kTwoScreens, kNoFrame, 1, 0, 0, 3000, 300, false, 1920, 0, 1280, 300},
      {"taller than its screen fits its work area", kTwoScreens, kNoFrame, 0, 0, 0, 400, 5000, false, 0, 0, 400, 1040},
      {"off every work area fits the primary one", kTwoScreens, kNoFrame, 7, 5000, 5000, 2500, 300, true, 0, 370, 1920,
       300},
      // The frame counted.
      {"inside its work area stays", kFullHd, kFrame, 0, 100, 100, 800, 600, false, 100, 100, 800, 600},
      {"past the right edge moves left", kFullHd, kFrame, 0, 1420, 100, 1138, 600, false, 778, 100, 1138, 600},
      {"wider than the screen starts at its left", kFullHd, kFrame, 0, 900, 100, 2600, 600, false, 4, 100, 1912, 600},
      {"title bar above the screen moves down", kFullHd, kFrame, 0, 100, 0, 800, 600, false, 100, 30, 800, 600},
      {"left border off the screen moves right", kFullHd, kFrame, 0, 0, 100, 800, 600, false, 4, 100, 800, 600},
      {"past the work area's bottom moves up", kFullHd, kFrame, 0, 100, 900, 800, 300, false, 100, 736, 800, 300},
      {"taller than a small screen fits under its title bar", kSmallScreen, kFrame, 0, 297, 0, 430, 900, false, 297, 30,
       430, 734},
      {"saved above a small screen is centred inside it", kSmallScreen, kFrame, 0, 297, -1, 430, 900, true, 297, 30,
       430, 734},
      {"off every work area is centred with its frame", kFullHd, kFrame, 0, 5000, 0, 400, 300, true, 760, 383, 400,
       300},
      {"past the second screen's right edge stays on it", kTwoScreens, kFrame, 1, 1000, 50, 400, 300, false, 2796, 50,
       400, 300},
      {"mostly on the second screen moves onto it", kTwoScreens, kFrame, 0, 1800, 100, 400, 300, false, 1924, 100, 400,
       300},
      {"mostly on the first screen moves back onto it", kTwoScreens, kFrame, 0, 1700, 100, 400, 300, false, 1516, 100,
       400, 300},
  };
  // Centred rows: 760 is (1920 - 400) / 2 and 370 is (1040 - 300) / 2 in the primary work area;
  // with kFrame, (1920 - 408) / 2 + 4 = 760 and (1040 - 334) / 2 + 30 = 383. Moved rows: 1920 - 4
  // - 1138 = 778 and 1040 - 4 - 300 = 736.
  for (const auto& c : cases) {
    TRTTIFormBounds bounds;
    bounds.Monitor = c.monitor;
    bounds.Left = c.left;
    bounds.Top = c.top;
    bounds.Width = c.width;
    bounds.Height = c.height;
    // A straddling window goes to the screen holding more of it: at 1800 the framed window spans
    // 1796 to 2204, 284 pixels on the second screen against 124, so it moves to 1920 + 4; at 1700
    // the first holds 224 against 184 and it moves back to 1920 - 4 - 400 = 1516.
    const TFormPlacement p = bounds.SelfToForm(Framed(c.frame), c.screens);
    EXPECT_EQ(p.Centre, c.centre) << c.name;
    EXPECT_EQ(p.Left, c.x) << c.name;
    EXPECT_EQ(p.Top, c.y) << c.name;
    EXPECT_EQ(p.Width, c.w) << c.name;
    EXPECT_EQ(p.Height, c.h) << c.name;
  }
}

// A window too large even for an empty screen keeps the start of its title bar on it.
TEST(FormBounds, AWorkAreaTooSmallForAnyWindowKeepsTheTitleBarsStart) {
  // A 90 x 80 screen without taskbar, smaller than the frame plus the 100 x 100 the window is
  // given.
  const std::vector<TMonitor> tiny = {Screen(0, 0, 90, 80, true, 0)};
  TRTTIFormBounds bounds;
  bounds.Left = 10;
  bounds.Top = 10;
  bounds.Width = 400;
  bounds.Height = 300;
  const TFormPlacement p = bounds.SelfToForm(Framed(kFrame), tiny);
  // The client area starts just inside the left border and under the title bar, at 4 and 30.
  EXPECT_EQ(p.Left, 4);
  EXPECT_EQ(p.Top, 30);
  EXPECT_EQ(p.Width, 100);
  EXPECT_EQ(p.Height, 100);
}

// A window whose size is not saved keeps it, and moves as a sized one does.
TEST(FormBounds, APositionAloneMovesTheWindowWithItsOwnSize) {
  TRTTIFormPosition position;
  position.Left = 1700;
  position.Top = 0;
  // Only the position is saved; the 500 x 40 size comes from the form, and 1700 + 500 + 4 runs
  // past 1920, so Left becomes 1416 and Top 0 moves under the title bar to 30.
  const TFormPlacement p = position.SelfToForm(Framed(kFrame, 500, 40), kFullHd);
  EXPECT_FALSE(p.Centre);
  EXPECT_EQ(p.Left, 1920 - 4 - 500);
  EXPECT_EQ(p.Top, 30);
  EXPECT_EQ(p.Width, 500);
  EXPECT_EQ(p.Height, 40);
}

TEST(FormBounds, InitialPositionCentresOnThePrimaryScreen) {
  TRTTIFormPosition position;
  position.Monitor = 1;
  // A 401 x 301 client centred on 1920 x 1080, with half sizes rounded down, gives 760 and 390;
  // Monitor keeps the value set before.
  position.InitializeFromForm({{0, 0, 401, 301}, wsNormal, kNoFrame}, 1920, 1080);
  EXPECT_EQ(position.Left, 960 - 200);
  EXPECT_EQ(position.Top, 540 - 150);
  EXPECT_EQ(position.Monitor, 1);
}
