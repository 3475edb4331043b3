/*
 * Computes starting rectangles for the piano roll and the song preview. A window with saved bounds
 * is returned unchanged. When both are unsaved, they are laid out together: side by side, else
 * stacked, else as two half-width windows. If the tool's window overlaps the work area, only the
 * free areas around it are tried. When just one window is unsaved, PlaceBeside positions it next
 * to the one that is kept.
 */
#include "music/MusicPreviewPlacement.h"

#include <algorithm>
#include <vector>

#include "foundation/WindowPlacement.h"

namespace p2 {

namespace {

// Converts a left, top, width and height into edge coordinates.
TRect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

bool IsEmpty(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

bool FitSideBySide(const TRect& area, const TPreviewPair& w) {
  return w.Roll.Width() + w.Preview.Width() <= area.Width() &&
         std::max(w.Roll.Height(), w.Preview.Height()) <= area.Height();
}

bool FitStacked(const TRect& area, const TPreviewPair& w) {
  return w.Roll.Height() + w.Preview.Height() <= area.Height() &&
         std::max(w.Roll.Width(), w.Preview.Width()) <= area.Width();
}

// Both windows free: side by side, stacked, or halves of the area, never past its edges.
TPreviewPair PlaceBoth(const TRect& work, const TPreviewPair& w) {
  const int w1 = w.Roll.Width(), h1 = w.Roll.Height(), w2 = w.Preview.Width(), h2 = w.Preview.Height();
  if (w1 + w2 <= work.Width()) {
    // The pair is centred horizontally. With a work area 1920 wide and widths 800 and 600, left is
    // 260.
    const int left = work.Left + (work.Width() - w1 - w2) / 2;
    // A pair taller than the area sticks to the top, and each height is cut to the area's height.
    const int top = work.Top + std::max(0, (work.Height() - std::max(h1, h2)) / 2);
    return {At(left, top, w1, std::min(h1, work.Height())), At(left + w1, top, w2, std::min(h2, work.Height()))};
  }
  if (h1 + h2 <= work.Height()) {
    const int top = work.Top + (work.Height() - h1 - h2) / 2;
    // The same centring is applied vertically; widths wider than the area are cut to its width.
    const int left = work.Left + std::max(0, (work.Width() - std::max(w1, w2)) / 2);
    return {At(left, top, std::min(w1, work.Width()), h1), At(left, top + h1, std::min(w2, work.Width()), h2)};
  }
  // Neither arrangement fits, so each window takes half the width: 500 each in an area 1000 wide.
  const int half = work.Width() / 2;
  return {At(work.Left, work.Top, half, std::min(h1, work.Height())),
          At(work.Left + half, work.Top, half, std::min(h2, work.Height()))};
}

// Both windows free, clear of the tool: in the largest free area that holds
// them side by side, else stacked, else shrunk into the largest one.
TPreviewPair PlaceBothClearOf(const TRect& work, const TPreviewPair& w, const TRect& tool) {
  // An empty tool rectangle, or a tool outside the work area, leaves the whole work area
  // available.
  if (IsEmpty(tool) || !RectsOverlap(tool, work)) return PlaceBoth(work, w);
  const std::vector<TRect> areas = FreeAreas(work, {tool});
  if (areas.empty()) return PlaceBoth(work, w);
  // Every area is tried side by side before any is tried stacked.
  for (bool (*fits)(const TRect&, const TPreviewPair&) : {FitSideBySide, FitStacked})
    for (const TRect& area : areas)
      if (fits(area, w)) return PlaceBoth(area, w);
  // When nothing fits, the pair is squeezed into the first area FreeAreas returned.
  return PlaceBoth(areas.front(), w);
}

}  // namespace

TPreviewPair PlacePreviewPair(const TRect& workArea, const TPreviewPair& windows, bool rollSaved, bool previewSaved,
                              const TRect& tool) {
  if (rollSaved && previewSaved) return windows;
  if (!rollSaved && !previewSaved) return PlaceBothClearOf(workArea, windows, tool);
  // Only the unsaved window moves, placed beside the saved one and clear of the tool.
  if (rollSaved) return {windows.Roll, PlaceBeside(workArea, windows.Roll, windows.Preview, tool)};
  return {PlaceBeside(workArea, windows.Preview, windows.Roll, tool), windows.Preview};
}

}  // namespace p2
