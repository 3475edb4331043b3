#pragma once
// Where the confirmation box goes: just below and right of the cursor, kept
// inside the work area of the monitor under it. Qt-free.

namespace p2 {

struct TScreenPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

// Right and Bottom are exclusive.
struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

constexpr int kConfirmCursorOffset = 8;

// Top-left corner of a box of width x height. A box larger than the work
// area keeps its top-left corner inside it.
TScreenPoint PlaceConfirmDialog(TScreenPoint cursor, int width, int height, const TScreenRect& workArea);

}  // namespace p2
