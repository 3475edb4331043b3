#pragma once
// Tool-window monitor, position, size and state, kept in the window's .ini
// file. The placement rules are pure functions over the monitors' work areas;
// the UI hands in what the windowing system reports and applies the result.

#include <cstdint>
#include <vector>

#include "foundation/RTTIPersistent.h"

namespace p2 {

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom excluded
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

struct TMonitor {
  TRect Bounds;
  TRect WorkArea;
  bool Primary = false;
};

enum TWindowState : int32_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// The frame the windowing system draws around a window's client area: its
// borders and, on top, the title bar.
struct TFrameMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What a window looks like, as the UI reports it.
struct TFormGeometry {
  TRect NormalRect;  // client area when not minimised or maximised
  TWindowState State = wsNormal;
  TFrameMargins Frame;
};

// What the UI applies to a window: its client area, then its state. The
// client area lies with its frame inside one monitor's work area.
struct TFormPlacement {
  bool Centre = false;  // the saved place was off every screen: centred on the primary one
  int Left = 0, Top = 0;
  int Width = 0, Height = 0;
  TWindowState State = wsNormal;
};

int NearestMonitor(const std::vector<TMonitor>& monitors, const TRect& rect);
int PrimaryMonitor(const std::vector<TMonitor>& monitors);

class TRTTIFormPosition : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TRTTIFormPosition, TRTTIPersistentIni)
  int32_t Monitor = 0;
  int32_t Left = 0;
  int32_t Top = 0;

  // Centre on the primary screen of size screenWidth x screenHeight.
  virtual void InitializeFromForm(const TFormGeometry& form, int screenWidth, int screenHeight);
  virtual void FormToSelf(const TFormGeometry& form, const std::vector<TMonitor>& monitors);
  // Where the window `form` goes: its saved place, keeping its size and frame.
  virtual TFormPlacement SelfToForm(const TFormGeometry& form, const std::vector<TMonitor>& monitors) const;

 protected:
  // The saved monitor, or the primary one when it is gone; -1 without any.
  int MonitorIndex(const std::vector<TMonitor>& monitors) const;
  // The saved place for a client area of width x height inside `frame`.
  TFormPlacement Place(int width, int height, const TFrameMargins& frame, const std::vector<TMonitor>& monitors) const;
};

class TRTTIFormBounds : public TRTTIFormPosition {
 public:
  P2_PUBLISHED(TRTTIFormBounds, TRTTIFormPosition)
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  int32_t Width = 0;
  int32_t Height = 0;

  void InitializeFromForm(const TFormGeometry& form, int screenWidth, int screenHeight) override;
  void FormToSelf(const TFormGeometry& form, const std::vector<TMonitor>& monitors) override;
  // The saved place and size; `form` gives only the frame.
  TFormPlacement SelfToForm(const TFormGeometry& form, const std::vector<TMonitor>& monitors) const override;
};

}  // namespace p2
