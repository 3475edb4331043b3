#pragma once
// Waiting for a condition instead of for a fixed time, so that tests pass on
// a slow or busy machine: the limit only bounds a failure and is generous.

#include <chrono>
#include <thread>

namespace p2test {

inline constexpr std::chrono::milliseconds kWaitLimit{30000};

// Runs `step` (which lets the awaited work go on, e.g. delivers what a
// worker queued) until `done` holds or `limit` has passed; whether it holds.
template <class Done, class Step>
bool WaitUntil(Done done, Step step, std::chrono::milliseconds limit = kWaitLimit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace p2test
