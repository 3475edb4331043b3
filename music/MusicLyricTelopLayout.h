#pragma once
// The view model of the caption previews: zoom steps, scroll positions and
// the conversions between seconds, ticks (tenths of a second) and pixels of
// the piano roll, shared by the sync page and the piano-roll window.

#include <functional>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TSongData;

inline constexpr int kLayoutZoomSteps = 5;

class TMusicLyricTelopLayout : public TRTTIPersistent {
 public:
  P2_PUBLISHED(TMusicLyricTelopLayout, TRTTIPersistent)

  int KeyPosition() const { return FKeyPosition; }
  // Clamped to 0..127.
  void SetKeyPosition(int position);
  int ZoomIndex = 2;
  int Height = 0;
  int TickPosition() const { return FTickPosition; }
  // Never below 0; OnTickPositionChange fires when the value asked for differs.
  void SetTickPosition(int tick);
  void SetTickTop(int tick) { SetTickPosition(tick); }
  int TickZoomIndex = 2;
  double TickPerSec = 10;
  int Width = 0;
  const TSongData* SongData = nullptr;  // not owned
  int TrackIndex = 0;                   // position in the song's track list
  std::function<void()> OnTickPositionChange;

  // Pixels per key row and per tick.
  int KeyHeight() const;
  int PixelsPerTick() const;
  int KeyCount() const;
  int VisibleTickCount() const;

  int SecToPixel(double sec) const;
  int SecToTick(double sec) const;
  double TickToSec(int tick) const { return tick / TickPerSec; }
  int TickToPixel(int tick) const { return PixelsPerTick() * (tick - FTickPosition); }
  int PixelToTick(int x) const;

  void KeyZoomIn();
  void KeyZoomOut();
  void TickZoomIn();
  void TickZoomOut();
  void SetCenterKey(int key) { SetKeyPosition(key - KeyCount() / 2); }
  // A key position that puts the middle of the visible melody in the middle row.
  int GetAutoKeyTopFromVisibleNotes() const;

 private:
  int FKeyPosition = 0;
  int FTickPosition = 0;
};

// "4 C" for a C (key 60), "  C#" and so on for the others; empty outside 0..127.
std::string KeyLabel(int key);

}  // namespace p2
