#pragma once
// Where a window without saved bounds first opens: clear of the tool window
// that opened it, which is kept above others and would hide it. Rectangles
// are whole windows (frame included) in screen coordinates.

#include <vector>

#include "foundation/FormBounds.h"

namespace p2 {

// Whether two rectangles share a pixel.
bool RectsOverlap(const TRect& a, const TRect& b);

// The largest empty rectangles of the work area around the obstacles (none
// lies inside another), largest first.
std::vector<TRect> FreeAreas(const TRect& workArea, const std::vector<TRect>& obstacles);

// `window` beside `fixed` (right, left, below, above), else beside `tool`
// (none when empty): the first place inside the work area that covers
// neither; else shrunk into the free part of the work area that shows most
// of it.
TRect PlaceBeside(const TRect& workArea, const TRect& fixed, const TRect& window, const TRect& tool);

// A preview window opened without saved bounds: beside `tool` (right, left,
// below, above), the first place inside the work area; else shrunk into the
// free part of the work area that shows most of it. Without a tool in the
// work area it is centred there.
TRect PlacePreviewClearOf(const TRect& workArea, const TRect& window, const TRect& tool);

}  // namespace p2
