/*
 * Tests TMusicLyricTelopLayout, the scrolling view over a song's keys and ticks. It converts
 * between seconds, ticks and pixels relative to the tick position. It steps key height and tick
 * width through zoom levels with limits, and clamps positions. It reports tick changes through
 * OnTickPositionChange. It can pick a key top that centres the notes visible on the chosen track.
 */
#include "music/MusicLyricTelopLayout.h"

#include <gtest/gtest.h>

#include "music/SongData.h"

using namespace p2;

namespace {

TEST(MusicLyricTelopLayout, SecondsTicksAndPixels) {
  TMusicLyricTelopLayout layout;
  layout.SetTickPosition(5);
  // A tick is 0.1 s and 32 pixels by default. With the view starting at tick 5, one second is tick
  // 10, which is (10 − 5) × 32 = 160 pixels.
  EXPECT_EQ(layout.SecToPixel(1.0), 160);
  EXPECT_EQ(layout.SecToTick(1.25), 12);  // 12.5 goes to the even neighbour
  EXPECT_EQ(layout.SecToTick(1.35), 14);
  EXPECT_DOUBLE_EQ(layout.TickToSec(15), 1.5);
  // Tick 7 is two ticks past the position, 64 pixels. Pixel 70 is 2.19 ticks, which truncates to
  // 2, giving tick 7.
  EXPECT_EQ(layout.TickToPixel(7), 64);
  EXPECT_EQ(layout.PixelToTick(70), 7);
  layout.SetTickPosition(-5);
  // A negative tick position is clamped to 0.
  EXPECT_EQ(layout.TickPosition(), 0);
}

TEST(MusicLyricTelopLayout, ZoomStepsStopAtTheEnds) {
  TMusicLyricTelopLayout layout;
  EXPECT_EQ(layout.KeyHeight(), 32);
  for (int i = 0; i < 4; ++i) layout.KeyZoomIn();
  // Four zoom steps take the key height from 32 to 46 pixels.
  EXPECT_EQ(layout.KeyHeight(), 46);
  for (int i = 0; i < 9; ++i) layout.TickZoomOut();
  // Nine zoom-out steps bring ticks to 20 pixels.
  EXPECT_EQ(layout.PixelsPerTick(), 20);
  layout.Height = 100;
  layout.Width = 99;
  // Only whole keys and ticks count: 100 / 46 gives 2 keys, and 99 / 20 gives 4 ticks.
  EXPECT_EQ(layout.KeyCount(), 2);
  EXPECT_EQ(layout.VisibleTickCount(), 4);
}

TEST(MusicLyricTelopLayout, TickChangesAreReported) {
  TMusicLyricTelopLayout layout;
  int changes = 0;
  layout.OnTickPositionChange = [&] { ++changes; };
  // Setting the position it already has reports nothing. The first SetTickTop(8) reports once and
  // the repeat does not, so one change in all.
  layout.SetTickPosition(0);
  layout.SetTickTop(8);
  layout.SetTickTop(8);
  EXPECT_EQ(changes, 1);
  layout.SetKeyPosition(300);
  // Key positions above 127 are clamped to 127.
  EXPECT_EQ(layout.KeyPosition(), 127);
}

TEST(MusicLyricTelopLayout, ViewCentresTheVisibleMelody) {
  TSongData song;
  for (int key = 60; key <= 67; ++key) {
    song.Notes().AddNoteOn(0, key, 100, (key - 60) * 0.5);
    song.Notes().AddNoteOff(0, key, (key - 60) * 0.5 + 0.4);
  }
  song.Notes().AddNoteOn(0, 97, 100, 1.1);  // far from the melody
  song.Notes().AddNoteOff(0, 97, 1.2);
  song.NotesToTrack();
  TMusicLyricTelopLayout layout;
  layout.SongData = &song;
  // 320 pixels of 32-pixel keys show 10 keys. 60 ticks of 32 pixels show the first 6 s.
  layout.Height = 320;  // 10 keys
  layout.Width = 32 * 60;
  layout.SetKeyPosition(3);
  // The expected top puts key 63 of the 60 to 67 melody five keys below the top, in the middle of
  // the 10 rows. Key 97 does not move the view even though it is inside the visible time.
  EXPECT_EQ(layout.GetAutoKeyTopFromVisibleNotes(), 127 - (63 + 5));
  layout.SetTickPosition(500);  // nothing visible
  // Tick 500 is 50 s, past every note. With nothing visible the current key position 3 is kept.
  EXPECT_EQ(layout.GetAutoKeyTopFromVisibleNotes(), 3);
  layout.TrackIndex = 4;
  // Track 4 has no notes, so the key position again stays 3.
  EXPECT_EQ(layout.GetAutoKeyTopFromVisibleNotes(), 3);
}

TEST(MusicLyricTelopLayout, KeyLabels) {
  // Octaves are numbered so that key 60 is octave 4 and key 0 is octave −1. Only C shows its
  // octave; sharps get blanks instead, and key 128 is out of range and gets an empty label.
  EXPECT_EQ(KeyLabel(60), "4 C");
  EXPECT_EQ(KeyLabel(0), "-1 C");
  EXPECT_EQ(KeyLabel(61), "  C#");
  EXPECT_EQ(KeyLabel(128), "");
}

}  // namespace
