#include "music/MusicPreviewPlacement.h"

#include <algorithm>

namespace p2 {

namespace {

TRect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Both windows free: side by side, stacked, or halves of the work area.
TPreviewPair PlaceBoth(const TRect& work, const TPreviewPair& w) {
  const int w1 = w.Roll.Width(), h1 = w.Roll.Height(), w2 = w.Preview.Width(), h2 = w.Preview.Height();
  if (w1 + w2 <= work.Width()) {
    const int left = work.Left + (work.Width() - w1 - w2) / 2;
    const int top = work.Top + std::max(0, (work.Height() - std::max(h1, h2)) / 2);
    return {At(left, top, w1, h1), At(left + w1, top, w2, h2)};
  }
  if (h1 + h2 <= work.Height()) {
    const int top = work.Top + (work.Height() - h1 - h2) / 2;
    const int left = work.Left + std::max(0, (work.Width() - std::max(w1, w2)) / 2);
    return {At(left, top, w1, h1), At(left, top + h1, w2, h2)};
  }
  const int half = work.Width() / 2;
  return {At(work.Left, work.Top, half, std::min(h1, work.Height())),
          At(work.Left + half, work.Top, half, std::min(h2, work.Height()))};
}

// `free` beside `fixed`: right, left, below or above, the first that fits;
// else shrunk into the widest strip beside it.
TRect PlaceBeside(const TRect& work, const TRect& fixed, const TRect& free) {
  const int w = free.Width(), h = free.Height();
  const int top = std::clamp(fixed.Top, work.Top, std::max(work.Top, work.Bottom - h));
  const int left = std::clamp(fixed.Left, work.Left, std::max(work.Left, work.Right - w));
  const TRect candidates[] = {At(fixed.Right, top, w, h), At(fixed.Left - w, top, w, h), At(left, fixed.Bottom, w, h),
                              At(left, fixed.Top - h, w, h)};
  for (const TRect& r : candidates)
    if (r.Left >= work.Left && r.Top >= work.Top && r.Right <= work.Right && r.Bottom <= work.Bottom) return r;
  const int rightSpace = work.Right - fixed.Right, leftSpace = fixed.Left - work.Left;
  const int height = std::min(h, work.Height());
  if (rightSpace >= leftSpace && rightSpace > 0) return At(fixed.Right, work.Top, std::min(w, rightSpace), height);
  if (leftSpace > 0) return At(fixed.Left - std::min(w, leftSpace), work.Top, std::min(w, leftSpace), height);
  return At(work.Left, work.Top, std::min(w, work.Width()), height);
}

}  // namespace

TPreviewPair PlacePreviewPair(const TRect& workArea, const TPreviewPair& windows, bool rollSaved, bool previewSaved) {
  if (rollSaved && previewSaved) return windows;
  if (!rollSaved && !previewSaved) return PlaceBoth(workArea, windows);
  if (rollSaved) return {windows.Roll, PlaceBeside(workArea, windows.Roll, windows.Preview)};
  return {PlaceBeside(workArea, windows.Preview, windows.Roll), windows.Preview};
}

bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace p2
