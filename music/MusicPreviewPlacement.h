#pragma once
// Where the caption pages' preview windows (the piano roll and the song
// preview) open when they have no saved bounds yet: beside each other in the
// work area, so that neither covers the other, and clear of the music tool's
// own window, which is kept above them. Rectangles are whole windows (frame
// included).

#include "foundation/FormBounds.h"

namespace p2 {

struct TPreviewPair {
  TRect Roll;
  TRect Preview;
};

// A window with saved bounds stays where it is; a window without them is
// placed beside the other: both side by side when their widths fit the work
// area, else one above the other, else each shrunk to half the work area.
// A window placed never covers `tool` (none when empty): the pair goes into
// the largest free part of the work area beside it that holds them, and a
// single window beside the other window or beside the tool.
TPreviewPair PlacePreviewPair(const TRect& workArea, const TPreviewPair& windows, bool rollSaved, bool previewSaved,
                              const TRect& tool = {});

}  // namespace p2
