#pragma once
// The arithmetic of the thumbnail crop editor: panning by a drag, zooming
// about the cursor, telling a click from a drag. Qt-free; the crop editor
// frame forwards its mouse input here.

#include "foundation/ThumbnailScale.h"

namespace p2 {

class TThumbnailCrop {
 public:
  // A release this many pixels or fewer from the press (in both axes) is a click.
  static constexpr int kClickSlop = 4;
  // Zooming in stops below this square edge.
  static constexpr int kMinZoomScale = 32;
  // Mouse moves are scaled as if the editor were this many pixels wide.
  static constexpr int kEditorUnits = 100;

  static bool IsClick(int pressX, int pressY, int releaseX, int releaseY);
  // A crop of 0 or less starts from the smaller side of the picture.
  static void StartScale(ThumbnailScaleItem& item, int pictureWidth, int pictureHeight);
  // The mouse moved by (dx, dy) while pressed.
  static void Drag(ThumbnailScaleItem& item, int dx, int dy);
  // Wheel steps about the cursor (cx, cy) in the editor.
  static void ZoomIn(ThumbnailScaleItem& item, int cx, int cy);
  static void ZoomOut(ThumbnailScaleItem& item, int cx, int cy, int pictureWidth);
  // The right button: the whole width from the corner.
  static void Reset(ThumbnailScaleItem& item, int pictureWidth);
};

}  // namespace p2
