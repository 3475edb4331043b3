/*
 * Static arithmetic on a ThumbnailScaleItem, whose ThumbnailX and ThumbnailY are the crop's corner
 * and ThumbnailScale its square edge, all in picture pixels. Every result passes through Clamped
 * to stay inside int32.
 */
#include "character/ui/ThumbnailCrop.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace p2 {

namespace {

// Values read from a list file may be anything; the sums stay in range.
int32_t Clamped(int64_t value) {
  // Sums are made in int64 and clamped, so huge stored values saturate instead of wrapping.
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool TThumbnailCrop::IsClick(int pressX, int pressY, int releaseX, int releaseY) {
  return std::abs(releaseX - pressX) <= kClickSlop && std::abs(releaseY - pressY) <= kClickSlop;
}

void TThumbnailCrop::StartScale(ThumbnailScaleItem& item, int pictureWidth, int pictureHeight) {
  if (item.ThumbnailScale <= 0) item.ThumbnailScale = std::min(pictureWidth, pictureHeight);
}

void TThumbnailCrop::Drag(ThumbnailScaleItem& item, int dx, int dy) {
  const int64_t scale = item.ThumbnailScale;
  // Moves scale with the crop: at scale 400, a 10-pixel drag shifts by 10 * 400 / 100 = 40.
  // Truncation turns small moves at small scales into 0.
  item.ThumbnailX = Clamped(item.ThumbnailX + int64_t{dx} * scale / kEditorUnits);
  item.ThumbnailY = Clamped(item.ThumbnailY + int64_t{dy} * scale / kEditorUnits);
}

void TThumbnailCrop::ZoomIn(ThumbnailScaleItem& item, int cx, int cy) {
  if (item.ThumbnailScale < kMinZoomScale) return;
  // The edge shrinks to 3/5 and the corner moves back by 3/5 of the cursor position: scale 500
  // with cx 100 gives 300 and X - 60.
  item.ThumbnailScale = Clamped(int64_t{item.ThumbnailScale} * 3 / 5);
  item.ThumbnailX = Clamped(item.ThumbnailX - int64_t{3} * cx / 5);
  item.ThumbnailY = Clamped(item.ThumbnailY - int64_t{3} * cy / 5);
}

void TThumbnailCrop::ZoomOut(ThumbnailScaleItem& item, int cx, int cy, int pictureWidth) {
  if (item.ThumbnailScale > pictureWidth) return;
  item.ThumbnailX = Clamped(item.ThumbnailX + int64_t{3} * cx / 5);
  item.ThumbnailY = Clamped(item.ThumbnailY + int64_t{3} * cy / 5);
  // The inverse step, done in reverse order; it is refused once the edge exceeds the picture
  // width.
  item.ThumbnailScale = Clamped(int64_t{item.ThumbnailScale} * 5 / 3);
}

void TThumbnailCrop::Reset(ThumbnailScaleItem& item, int pictureWidth) {
  item.ThumbnailX = 0;
  item.ThumbnailY = 0;
  item.ThumbnailScale = pictureWidth;
}

}  // namespace p2
