#pragma once
// The playback clock ticked by a precise QTimer.

#include <QTimer>

#include "music/MMTimer.h"

namespace p2 {

class TMMTimerQt : public TMMTimer {
 public:
  TMMTimerQt();
  ~TMMTimerQt() override;

 protected:
  void PlatformSetActive(bool active) override;
  void PlatformSetInterval(uint32_t ms) override { FTimer.setInterval(static_cast<int>(ms)); }

 private:
  QTimer FTimer;
};

}  // namespace p2
