#include "foundation/FormBounds.h"

#include <gtest/gtest.h>

using namespace p2;

namespace {

TMonitor Screen(int left, int top, int width, int height, bool primary, int taskbar = 40) {
  TMonitor m;
  m.Bounds = {left, top, left + width, top + height};
  m.WorkArea = {left, top, left + width, top + height - taskbar};
  m.Primary = primary;
  return m;
}

const std::vector<TMonitor> kTwoScreens = {Screen(0, 0, 1920, 1080, true), Screen(1920, 0, 1280, 1024, false)};

}  // namespace

TEST(FormBounds, PositionIsRelativeToTheNearestWorkArea) {
  TRTTIFormBounds bounds;
  bounds.FormToSelf({{2000, 100, 2400, 400}, wsNormal}, kTwoScreens);
  EXPECT_EQ(bounds.Monitor, 1);
  EXPECT_EQ(bounds.Left, 80);
  EXPECT_EQ(bounds.Top, 100);
  EXPECT_EQ(bounds.Width, 400);
  EXPECT_EQ(bounds.Height, 300);

  const TFormPlacement p = bounds.SelfToForm(kTwoScreens);
  EXPECT_FALSE(p.Centre);
  EXPECT_EQ(p.Left, 2000);
  EXPECT_EQ(p.Top, 100);
}

TEST(FormBounds, MaximisedWindowKeepsItsNormalSize) {
  TRTTIFormBounds bounds;
  bounds.FormToSelf({{100, 50, 900, 650}, wsMaximized}, kTwoScreens);
  EXPECT_EQ(bounds.WindowState, 2);
  const TFormPlacement p = bounds.SelfToForm(kTwoScreens);
  EXPECT_EQ(p.State, wsMaximized);
  EXPECT_EQ(p.Width, 800);
  EXPECT_EQ(p.Height, 600);
  EXPECT_EQ(p.Left, 100);
}

TEST(FormBounds, PlacementRulesTable) {
  struct Case {
    const char* name;
    int monitor, left, top, width, height;
    bool centre;
    int x, y, w, h;
  } cases[] = {
      {"monitor gone falls back to the primary", 5, 10, 20, 400, 300, false, 10, 20, 400, 300},
      {"off every work area is centred", 0, 5000, 5000, 400, 300, true, 0, 0, 400, 300},
      {"inside the taskbar strip is off the work area", 0, 10, 1050, 400, 300, true, 0, 0, 400, 300},
      {"right edge is excluded", 0, 3200, 0, 400, 300, true, 0, 0, 400, 300},
      {"tiny sizes become the default", 0, 0, 0, 50, 99, false, 0, 0, 320, 200},
      {"negative monitor", -1, 0, 0, 400, 300, false, 0, 0, 400, 300},
      {"wider than its screen fits it", 1, 0, 0, 3000, 300, false, 1920, 0, 1280, 300},
      {"taller than its screen fits its work area", 0, 0, 0, 400, 5000, false, 0, 0, 400, 1040},
      {"off every work area fits the primary one", 7, 5000, 5000, 2500, 300, true, 0, 0, 1920, 300},
  };
  for (const auto& c : cases) {
    TRTTIFormBounds bounds;
    bounds.Monitor = c.monitor;
    bounds.Left = c.left;
    bounds.Top = c.top;
    bounds.Width = c.width;
    bounds.Height = c.height;
    const TFormPlacement p = bounds.SelfToForm(kTwoScreens);
    EXPECT_EQ(p.Centre, c.centre) << c.name;
    if (!c.centre) {
      EXPECT_EQ(p.Left, c.x) << c.name;
      EXPECT_EQ(p.Top, c.y) << c.name;
    }
    EXPECT_EQ(p.Width, c.w) << c.name;
    EXPECT_EQ(p.Height, c.h) << c.name;
  }
}

TEST(FormBounds, InitialPositionCentresOnThePrimaryScreen) {
  TRTTIFormPosition position;
  position.Monitor = 1;
  position.InitializeFromForm({{0, 0, 401, 301}, wsNormal}, 1920, 1080);
  EXPECT_EQ(position.Left, 960 - 200);
  EXPECT_EQ(position.Top, 540 - 150);
  EXPECT_EQ(position.Monitor, 1);
}
