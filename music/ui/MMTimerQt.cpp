/*
 * Drives TMMTimer's ticks from a QTimer set to precise timing, which PlatformSetActive starts and
 * stops.
 */
#include "music/ui/MMTimerQt.h"

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TMMTimerQt::TMMTimerQt(QWidget* owner) : FOwner(owner) {
  FTimer.setTimerType(Qt::PreciseTimer);
  FTimer.setInterval(static_cast<int>(Interval()));
  // FOwner is a QPointer, so an owner widget deleted before a tick gives null here rather than a
  // dangling pointer.
  QObject::connect(&FTimer, &QTimer::timeout, [this] { RunGuarded(FOwner.data(), [this] { TimerTick(); }); });
}

TMMTimerQt::~TMMTimerQt() { FTimer.stop(); }

void TMMTimerQt::PlatformSetActive(bool active) {
  if (active)
    FTimer.start();
  else
    FTimer.stop();
}

}  // namespace p2
