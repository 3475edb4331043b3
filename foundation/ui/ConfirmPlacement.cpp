/*
 * Offsets the box from the cursor, clamps it to the right and bottom edges, then to the left and
 * top.
 */
#include "foundation/ui/ConfirmPlacement.h"

#include <algorithm>

namespace p2 {

TScreenPoint PlaceConfirmDialog(TScreenPoint cursor, int width, int height, const TScreenRect& workArea) {
  TScreenPoint place{cursor.X + kConfirmCursorOffset, cursor.Y + kConfirmCursorOffset};
  place.X = std::min(place.X, workArea.Right - width);
  place.Y = std::min(place.Y, workArea.Bottom - height);
  // Left and top are applied last, so they win: a 2000-wide box in 0..1920 gets X 0.
  place.X = std::max(place.X, workArea.Left);
  place.Y = std::max(place.Y, workArea.Top);
  return place;
}

}  // namespace p2
