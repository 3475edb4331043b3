#pragma once
// The playback clock ticked by a precise QTimer.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "music/MMTimer.h"

namespace p2 {

class TMMTimerQt : public TMMTimer {
 public:
  // A failure in a tick belongs to `owner`'s window (see TFailureOwner).
  explicit TMMTimerQt(QWidget* owner = nullptr);
  ~TMMTimerQt() override;

 protected:
  void PlatformSetActive(bool active) override;
  void PlatformSetInterval(uint32_t ms) override { FTimer.setInterval(static_cast<int>(ms)); }

 private:
  QTimer FTimer;
  QPointer<QWidget> FOwner;
};

}  // namespace p2
