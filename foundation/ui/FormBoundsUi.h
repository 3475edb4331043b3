#pragma once
// Window bounds on real windows: the monitors as the screens report them,
// and saving and restoring a tool window's monitor, position, size and state.

#include <vector>

#include "foundation/FormBounds.h"

class QWidget;

namespace p2 {

// The screens in the windowing system's order; work areas exclude panels.
std::vector<TMonitor> MonitorsFromScreens();
// The window's normal rectangle (also while maximised or minimised), state
// and frame; before the window is first shown its frame is an estimate.
TFormGeometry FormGeometryOf(const QWidget& form);
// Places the window: its client area, then its state.
void ApplyFormPlacement(QWidget& form, const TFormPlacement& placement);

// Saves the window into the settings (the bounds' override is used when `self` is one).
void FormToSelf(TRTTIFormPosition& self, const QWidget& form);
// Restores the window from the settings.
void SelfToForm(const TRTTIFormPosition& self, QWidget& form);
// Centres the window's size on the primary screen.
void InitializeFromForm(TRTTIFormPosition& self, const QWidget& form);

}  // namespace p2
