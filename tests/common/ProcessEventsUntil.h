#pragma once
// Runs the Qt event loop (timers, queued calls, paints) until a condition
// holds; see WaitUntil.h.

#include <QCoreApplication>

#include "common/WaitUntil.h"

namespace p2test {

template <class Done>
bool ProcessEventsUntil(Done done, std::chrono::milliseconds limit = kWaitLimit) {
  return WaitUntil(
      done, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }, limit);
}

}  // namespace p2test
