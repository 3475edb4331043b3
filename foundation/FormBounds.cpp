/*
 * Saves a tool window's place relative to a monitor's work area and puts it back on whatever
 * monitors exist now. FormToSelf records the nearest monitor's index and the client area's offset
 * from that monitor's work area. SelfToForm adds the offset to the saved monitor's work area, or
 * the primary one's when the index is gone, and centres on the primary monitor when that point
 * lies on no work area. It then fits the client area with its frame inside one monitor's work
 * area. Coordinates are summed in 64 bits and clamped back to int.
 */
#include "foundation/FormBounds.h"

#include <algorithm>
#include <climits>

namespace p2 {
namespace {

// Overlap of two rectangles whose right and bottom edges are excluded; zero when they only touch
// or miss. Example: a spanning x 0..100 and b spanning 50..200 give w = 50.
int64_t IntersectionArea(const TRect& a, const TRect& b) {
  const int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// A window is never made smaller than this to fit a screen.
constexpr int64_t kSmallestLength = 100;

// A client length cut to the room the screen leaves it.
int64_t FittedLength(int64_t length, int64_t room) { return std::min(length, std::max(room, kSmallestLength)); }

// Where the frame of `outerLength` starts: moved inside [low, high), and
// where it cannot fit, at `low`, so that the title bar's start stays reachable.
int64_t FittedStart(int64_t start, int64_t outerLength, int64_t low, int64_t high) {
  // Example with low 0, high 1920 and a 300-wide frame: start 1900 becomes 1620. A 2000-wide frame
  // gives 1920 - 2000 = -80, so max puts it at 0 and it runs past the right edge.
  return std::max(low, std::min(start, high - outerLength));
}

// Moves `placement`, a client area whose frame starts at (outerLeft,
// outerTop), and shrinks it only where it cannot fit, so that it lies with its
// frame inside `work`; centred there when it was off every screen.
void FitWithFrame(TFormPlacement& placement, const TFrameMargins& frame, int64_t outerLeft, int64_t outerTop,
                  const TRect& work) {
  // Lengths are fitted without the frame, and the frame is added back. A 1920-wide work area with
  // 8-pixel sides leaves 1904 for the client. Room below kSmallestLength still gets 100, and
  // FittedStart then pins such a window to the work area's start.
  const int64_t sides = int64_t(frame.Left) + frame.Right;
  const int64_t ends = int64_t(frame.Top) + frame.Bottom;
  const int64_t w = FittedLength(placement.Width, work.Width() - sides);
  const int64_t h = FittedLength(placement.Height, work.Height() - ends);
  // Centring uses the outer size, so the frame, not just the client area, is centred.
  if (placement.Centre) {
    outerLeft = work.Left + (work.Width() - (w + sides)) / 2;
    outerTop = work.Top + (work.Height() - (h + ends)) / 2;
  }
  // FittedStart places the frame; adding frame.Left and frame.Top turns that back into the client
  // area's position.
  placement.Left = static_cast<int>(FittedStart(outerLeft, w + sides, work.Left, work.Right) + frame.Left);
  placement.Top = static_cast<int>(FittedStart(outerTop, h + ends, work.Top, work.Bottom) + frame.Top);
  placement.Width = static_cast<int>(w);
  placement.Height = static_cast<int>(h);
}

bool OnAWorkArea(int64_t x, int64_t y, const std::vector<TMonitor>& monitors) {
  // The range test comes first so the cast to int cannot wrap.
  return x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX &&
         std::any_of(monitors.begin(), monitors.end(),
                     [&](const TMonitor& m) { return m.WorkArea.Contains(static_cast<int>(x), static_cast<int>(y)); });
}

int64_t DistanceSquared(const TRect& a, const TRect& b) {
  // The gap along each axis is zero when the rectangles overlap on it. Example: a ending at x 100
  // and b starting at 150 give dx 50.
  const int64_t dx = std::max<int64_t>({0, int64_t(b.Left) - a.Right, int64_t(a.Left) - b.Right});
  const int64_t dy = std::max<int64_t>({0, int64_t(b.Top) - a.Bottom, int64_t(a.Top) - b.Bottom});
  return dx * dx + dy * dy;
}

}  // namespace

// The first monitor marked primary, else the first one, else -1 when there is none.
int PrimaryMonitor(const std::vector<TMonitor>& monitors) {
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].Primary) return static_cast<int>(i);
  return monitors.empty() ? -1 : 0;
}

int NearestMonitor(const std::vector<TMonitor>& monitors, const TRect& rect) {
  int best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t area = IntersectionArea(monitors[i].Bounds, rect);
    // Strict > keeps the earliest monitor on a tie, and leaves best at -1 when no monitor
    // overlaps.
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  // Without overlap, the monitor with the smallest gap wins; an empty list still gives -1.
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t distance = DistanceSquared(monitors[i].Bounds, rect);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// --- TRTTIFormPosition ---

void TRTTIFormPosition::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  // These names are the keys read and written in the .ini file.
  b.Integer("Monitor", &TRTTIFormPosition::Monitor);
  b.Integer("Left", &TRTTIFormPosition::Left);
  b.Integer("Top", &TRTTIFormPosition::Top);
}

void TRTTIFormPosition::InitializeFromForm(const TFormGeometry& form, int screenWidth, int screenHeight) {
  // Left and Top become the offsets that centre the client area in a screenWidth x screenHeight
  // area: 1920 wide and an 800-wide form give 560. Monitor is left as it was.
  Left = screenWidth / 2 - form.NormalRect.Width() / 2;
  Top = screenHeight / 2 - form.NormalRect.Height() / 2;
}

void TRTTIFormPosition::FormToSelf(const TFormGeometry& form, const std::vector<TMonitor>& monitors) {
  const int index = NearestMonitor(monitors, form.NormalRect);
  // Without monitors, the absolute position is kept, with monitor 0.
  if (index < 0) {
    Monitor = 0;
    Left = form.NormalRect.Left;
    Top = form.NormalRect.Top;
    return;
  }
  const TRect& work = monitors[static_cast<size_t>(index)].WorkArea;
  Monitor = index;
  // Offsets are relative to the work area: a window at x 2020 on a monitor whose work area starts
  // at 1920 saves Left 100.
  Left = form.NormalRect.Left - work.Left;
  Top = form.NormalRect.Top - work.Top;
}

int TRTTIFormPosition::MonitorIndex(const std::vector<TMonitor>& monitors) const {
  const int count = static_cast<int>(monitors.size());
  // A saved index beyond the monitors now present falls back to the primary monitor.
  return Monitor >= 0 && Monitor < count ? Monitor : PrimaryMonitor(monitors);
}

TFormPlacement TRTTIFormPosition::SelfToForm(const TFormGeometry& form, const std::vector<TMonitor>& monitors) const {
  return Place(form.NormalRect.Width(), form.NormalRect.Height(), form.Frame, monitors);
}

TFormPlacement TRTTIFormPosition::Place(int width, int height, const TFrameMargins& frame,
                                        const std::vector<TMonitor>& monitors) const {
  TFormPlacement placement;
  placement.Width = width;
  placement.Height = height;
  const int index = MonitorIndex(monitors);
  if (index < 0) {
    // Without any monitor, the size is kept and the UI is told to centre.
    placement.Centre = true;
    return placement;
  }
  const TRect& saved = monitors[static_cast<size_t>(index)].WorkArea;
  const int64_t x = int64_t(saved.Left) + Left;
  const int64_t y = int64_t(saved.Top) + Top;
  // Only the client area's top-left corner is tested; a point on no work area puts the window
  // centred on the primary monitor.
  placement.Centre = !OnAWorkArea(x, y, monitors);
  // The window with its frame goes wholly onto the screen that holds most of it.
  const TRect outer = {ClampToInt(x - frame.Left), ClampToInt(y - frame.Top), ClampToInt(x + width + frame.Right),
                       ClampToInt(y + height + frame.Bottom)};
  // Otherwise the target is the monitor the outer rectangle overlaps most, or the one closest to
  // it.
  const int target = placement.Centre ? PrimaryMonitor(monitors) : NearestMonitor(monitors, outer);
  FitWithFrame(placement, frame, x - frame.Left, y - frame.Top, monitors[static_cast<size_t>(target)].WorkArea);
  return placement;
}

// --- TRTTIFormBounds ---

void TRTTIFormBounds::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("WindowState", &TRTTIFormBounds::WindowState);
  b.Integer("Width", &TRTTIFormBounds::Width);
  b.Integer("Height", &TRTTIFormBounds::Height);
}

void TRTTIFormBounds::InitializeFromForm(const TFormGeometry& form, int screenWidth, int screenHeight) {
  TRTTIFormPosition::InitializeFromForm(form, screenWidth, screenHeight);
  Width = form.NormalRect.Width();
  Height = form.NormalRect.Height();
}

void TRTTIFormBounds::FormToSelf(const TFormGeometry& form, const std::vector<TMonitor>& monitors) {
  // The state is recorded as reported, while the size is always the normal client area, so a
  // maximised window restores to its former size.
  WindowState = form.State;
  TRTTIFormPosition::FormToSelf(form, monitors);
  Width = form.NormalRect.Width();
  Height = form.NormalRect.Height();
}

TFormPlacement TRTTIFormBounds::SelfToForm(const TFormGeometry& form, const std::vector<TMonitor>& monitors) const {
  // Saved sizes under 100, as in a file never written, fall back to 320 x 200.
  TFormPlacement placement = Place(Width < 100 ? 320 : Width, Height < 100 ? 200 : Height, form.Frame, monitors);
  // Any other stored state, including values outside the enum, restores as normal.
  placement.State =
      WindowState == wsMinimized || WindowState == wsMaximized ? static_cast<TWindowState>(WindowState) : wsNormal;
  return placement;
}

}  // namespace p2
