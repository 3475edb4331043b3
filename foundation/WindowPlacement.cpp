/*
 * Finds a spot inside the work area where a new window covers none of the given obstacle
 * rectangles. PlacePreviewClearOf hands a tool that lies in the work area to PlaceBeside, or else
 * centres the window. PlaceBeside tries the four slots Around each obstacle, then falls back to
 * FreeAreas. FreeAreas builds candidate rectangles from work-area and obstacle edges and keeps the
 * largest empty ones. RectsOverlap's strict comparisons treat Right and Bottom as outside the
 * rectangle.
 */
#include "foundation/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace p2 {

namespace {

// Converts a position and size into edges: At(10, 20, 100, 50) is {10, 20, 110, 70}.
TRect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

bool IsEmpty(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

bool Inside(const TRect& r, const TRect& outer) {
  return r.Left >= outer.Left && r.Top >= outer.Top && r.Right <= outer.Right && r.Bottom <= outer.Bottom;
}

bool Clear(const TRect& r, const std::vector<TRect>& obstacles) {
  return std::none_of(obstacles.begin(), obstacles.end(), [&](const TRect& o) { return RectsOverlap(r, o); });
}

int64_t Area(const TRect& r) { return int64_t{r.Width()} * r.Height(); }

// `window` beside `anchor`: right, left, below, above.
std::vector<TRect> Around(const TRect& work, const TRect& anchor, const TRect& window) {
  const int w = window.Width(), h = window.Height();
  // Keeps the window's bottom inside the work area when it fits. With work 0 to 1000, h 300 and
  // anchor.Top 900, top becomes 700. std::max keeps the clamp's low bound at or below its high
  // bound when the window is taller than the work area.
  const int top = std::clamp(anchor.Top, work.Top, std::max(work.Top, work.Bottom - h));
  const int left = std::clamp(anchor.Left, work.Left, std::max(work.Left, work.Right - w));
  return {At(anchor.Right, top, w, h), At(anchor.Left - w, top, w, h), At(left, anchor.Bottom, w, h),
          At(left, anchor.Top - h, w, h)};
}

}  // namespace

bool RectsOverlap(const TRect& a, const TRect& b) {
  // Strict comparisons mean rectangles that only touch along an edge do not overlap, so a window
  // placed flush against an obstacle counts as clear.
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Their edges are edges of the work area or of an obstacle, so a few
// obstacles give few candidates.
std::vector<TRect> FreeAreas(const TRect& work, const std::vector<TRect>& obstacles) {
  std::vector<int> xs{work.Left, work.Right}, ys{work.Top, work.Bottom};
  for (const TRect& o : obstacles) {
    // Clamping keeps every candidate edge inside the work area, so no candidate rectangle sticks
    // out of it.
    for (int x : {o.Left, o.Right}) xs.push_back(std::clamp(x, work.Left, work.Right));
    for (int y : {o.Top, o.Bottom}) ys.push_back(std::clamp(y, work.Top, work.Bottom));
  }
  for (std::vector<int>* edges : {&xs, &ys}) {
    std::sort(edges->begin(), edges->end());
    edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
  }
  std::vector<TRect> empty;
  // Every pair of x edges with every pair of y edges is a candidate, tested against all obstacles.
  // With one obstacle there are at most four edges each way.
  for (size_t l = 0; l < xs.size(); ++l)
    for (size_t r = l + 1; r < xs.size(); ++r)
      for (size_t t = 0; t < ys.size(); ++t)
        for (size_t b = t + 1; b < ys.size(); ++b)
          if (const TRect rect{xs[l], ys[t], xs[r], ys[b]}; Clear(rect, obstacles)) empty.push_back(rect);
  std::vector<TRect> largest;
  for (const TRect& rect : empty) {
    // A rectangle is dropped when a strictly larger empty rectangle contains it. The sorted,
    // unique edges rule out equal duplicates.
    const auto within = [&](const TRect& other) { return Area(other) > Area(rect) && Inside(rect, other); };
    if (std::none_of(empty.begin(), empty.end(), within)) largest.push_back(rect);
  }
  // stable_sort keeps enumeration order among areas of equal size.
  std::stable_sort(largest.begin(), largest.end(), [](const TRect& a, const TRect& b) { return Area(a) > Area(b); });
  return largest;
}

TRect PlaceBeside(const TRect& work, const TRect& fixed, const TRect& window, const TRect& tool) {
  std::vector<TRect> obstacles{fixed};
  if (!IsEmpty(tool)) obstacles.push_back(tool);
  // fixed is first in obstacles, so its four slots are tried before those around tool.
  for (const TRect& anchor : obstacles)
    for (const TRect& r : Around(work, anchor, window))
      if (Inside(r, work) && Clear(r, obstacles)) return r;
  const int w = window.Width(), h = window.Height();
  // How much of the window an area can show: an 800x600 window in a 500x1000 area shows 500 * 600
  // = 300000.
  const auto shown = [&](const TRect& area) { return int64_t{std::min(w, area.Width())} * std::min(h, area.Height()); };
  const std::vector<TRect> areas = FreeAreas(work, obstacles);
  // No free area is left when the obstacles cover the whole work area; the window is then shrunk
  // to fit and put at its top-left corner.
  if (areas.empty()) return At(work.Left, work.Top, std::min(w, work.Width()), std::min(h, work.Height()));
  // max_element keeps the first of equal scores, which is the larger area because FreeAreas sorts
  // largest first.
  const TRect best = *std::max_element(areas.begin(), areas.end(),
                                       [&](const TRect& a, const TRect& b) { return shown(a) < shown(b); });
  return At(best.Left, best.Top, std::min(w, best.Width()), std::min(h, best.Height()));
}

TRect PlacePreviewClearOf(const TRect& workArea, const TRect& window, const TRect& tool) {
  // The empty tool argument leaves the tool as the only obstacle.
  if (!IsEmpty(tool) && RectsOverlap(tool, workArea)) return PlaceBeside(workArea, tool, window, {});
  // The window is shrunk to the work area and centred: a 1200-wide window in an 1000-wide area
  // gets width 1000 and left offset 0.
  const int width = std::min(window.Width(), workArea.Width()), height = std::min(window.Height(), workArea.Height());
  return At(workArea.Left + (workArea.Width() - width) / 2, workArea.Top + (workArea.Height() - height) / 2, width,
            height);
}

}  // namespace p2
