#include "foundation/FormBounds.h"

#include <algorithm>
#include <climits>

namespace p2 {
namespace {

int64_t IntersectionArea(const TRect& a, const TRect& b) {
  const int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

int64_t DistanceSquared(const TRect& a, const TRect& b) {
  const int64_t dx = std::max<int64_t>({0, int64_t(b.Left) - a.Right, int64_t(a.Left) - b.Right});
  const int64_t dy = std::max<int64_t>({0, int64_t(b.Top) - a.Bottom, int64_t(a.Top) - b.Bottom});
  return dx * dx + dy * dy;
}

}  // namespace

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
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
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
  b.Integer("Monitor", &TRTTIFormPosition::Monitor);
  b.Integer("Left", &TRTTIFormPosition::Left);
  b.Integer("Top", &TRTTIFormPosition::Top);
}

void TRTTIFormPosition::InitializeFromForm(const TFormGeometry& form, int screenWidth, int screenHeight) {
  Left = screenWidth / 2 - form.NormalRect.Width() / 2;
  Top = screenHeight / 2 - form.NormalRect.Height() / 2;
}

void TRTTIFormPosition::FormToSelf(const TFormGeometry& form, const std::vector<TMonitor>& monitors) {
  const int index = NearestMonitor(monitors, form.NormalRect);
  if (index < 0) {
    Monitor = 0;
    Left = form.NormalRect.Left;
    Top = form.NormalRect.Top;
    return;
  }
  const TRect& work = monitors[static_cast<size_t>(index)].WorkArea;
  Monitor = index;
  Left = form.NormalRect.Left - work.Left;
  Top = form.NormalRect.Top - work.Top;
}

int TRTTIFormPosition::MonitorIndex(const std::vector<TMonitor>& monitors) const {
  const int count = static_cast<int>(monitors.size());
  return Monitor >= 0 && Monitor < count ? Monitor : PrimaryMonitor(monitors);
}

TFormPlacement TRTTIFormPosition::SelfToForm(const std::vector<TMonitor>& monitors) const {
  TFormPlacement placement;
  const int index = MonitorIndex(monitors);
  if (index < 0) {
    placement.Centre = true;
    return placement;
  }
  const TRect& work = monitors[static_cast<size_t>(index)].WorkArea;
  const int64_t x = int64_t(work.Left) + Left;
  const int64_t y = int64_t(work.Top) + Top;
  const bool visible = x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX &&
                       std::any_of(monitors.begin(), monitors.end(), [&](const TMonitor& m) {
                         return m.WorkArea.Contains(static_cast<int>(x), static_cast<int>(y));
                       });
  if (visible) {
    placement.Left = static_cast<int>(x);
    placement.Top = static_cast<int>(y);
  } else {
    placement.Centre = true;
  }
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
  WindowState = form.State;
  TRTTIFormPosition::FormToSelf(form, monitors);
  Width = form.NormalRect.Width();
  Height = form.NormalRect.Height();
}

TFormPlacement TRTTIFormBounds::SelfToForm(const std::vector<TMonitor>& monitors) const {
  TFormPlacement placement = TRTTIFormPosition::SelfToForm(monitors);
  placement.HasSize = true;
  placement.Width = Width < 100 ? 320 : Width;
  placement.Height = Height < 100 ? 200 : Height;
  // A size saved larger than the screen would hide the title bar's buttons off its edge.
  if (const int index = MonitorIndex(monitors); index >= 0) {
    const TRect& work = monitors[static_cast<size_t>(index)].WorkArea;
    placement.Width = std::min(placement.Width, std::max(work.Width(), 100));
    placement.Height = std::min(placement.Height, std::max(work.Height(), 100));
  }
  placement.State =
      WindowState == wsMinimized || WindowState == wsMaximized ? static_cast<TWindowState>(WindowState) : wsNormal;
  return placement;
}

}  // namespace p2
