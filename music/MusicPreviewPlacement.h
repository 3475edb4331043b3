#pragma once
// Where the caption pages' two preview windows (the piano roll and the song
// preview) open when they have no saved bounds yet: beside each other in the
// work area, so that neither covers the other. Rectangles are whole windows
// (frame included).

#include "foundation/FormBounds.h"

namespace p2 {

struct TPreviewPair {
  TRect Roll;
  TRect Preview;
};

// A window with saved bounds stays where it is; a window without them is
// placed beside the other: both side by side when their widths fit the work
// area, else one above the other, else each shrunk to half the work area.
TPreviewPair PlacePreviewPair(const TRect& workArea, const TPreviewPair& windows, bool rollSaved, bool previewSaved);

// Whether two rectangles share a pixel.
bool RectsOverlap(const TRect& a, const TRect& b);

}  // namespace p2
