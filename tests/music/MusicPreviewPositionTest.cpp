/*
 * Tests TMusicPreviewPosition, the preview's playback position. It is held as whole milliseconds,
 * shown as minutes:seconds:milliseconds and mapped to a track bar of 30 steps per second. Held
 * step buttons move it.
 */
#include "music/MusicPreviewPosition.h"

#include <gtest/gtest.h>

using namespace p2;

namespace {

TEST(MusicPreviewPosition, TimeText) {
  struct Case {
    double sec;
    const char* text;
  };
  // 59.9996 s rounds to 60000 ms, so it shows as one minute. Minutes do not wrap at 60.
  for (const Case& c : {Case{0, "00:00:000"}, Case{83.5, "01:23:500"}, Case{59.9994, "00:59:999"},
                        Case{59.9996, "01:00:000"}, Case{3600.25, "60:00:250"}}) {
    TMusicPreviewPosition position;
    position.SetPositionSec(c.sec);
    EXPECT_EQ(position.TimeText(), c.text) << c.sec;
  }
}

TEST(MusicPreviewPosition, PositionsAreWholeMilliseconds) {
  TMusicPreviewPosition position;
  position.SetPositionSec(-1);
  EXPECT_EQ(position.PositionMs(), 0u);
  // 1234.6 ms rounds to 1235, and Advance adds 15 ms to make 1250.
  position.SetPositionSec(1.2346);
  EXPECT_EQ(position.PositionMs(), 1235u);
  position.Advance(15);
  EXPECT_EQ(position.PositionMs(), 1250u);
}

TEST(MusicPreviewPosition, TrackBarCountsThirtyStepsPerSecond) {
  EXPECT_EQ(TMusicPreviewPosition::MaxStepOf(10), 300);
  EXPECT_EQ(TMusicPreviewPosition::MaxStepOf(0), 0);
  EXPECT_EQ(TMusicPreviewPosition::MaxStepOf(-3), 0);
  TMusicPreviewPosition position;
  position.SetTrackStep(45);
  EXPECT_DOUBLE_EQ(position.PositionSec(), 1.5);
  EXPECT_EQ(position.TrackStep(), 45);
  // 2.01 s × 30 is 60.3, shown as step 60.
  position.SetPositionSec(2.01);
  EXPECT_EQ(position.TrackStep(), 60);
}

TEST(MusicPreviewPosition, HeldStepButtons) {
  TMusicPreviewPosition position;
  position.SetPositionSec(0.040);
  position.SetButton(TFormMusicPreviewButtonType::btLeft);
  // One left step from 40 ms lands on 7 ms; a second step goes no lower.
  position.StepHeld();
  EXPECT_EQ(position.PositionMs(), 7u);
  position.StepHeld();
  EXPECT_EQ(position.PositionMs(), 7u);
  position.SetButton(TFormMusicPreviewButtonType::btRight);
  position.StepHeld();
  EXPECT_EQ(position.PositionMs(), 40u);
  position.SetButton(TFormMusicPreviewButtonType::btNil);
  position.StepHeld();
  EXPECT_EQ(position.PositionMs(), 40u);
}

}  // namespace
