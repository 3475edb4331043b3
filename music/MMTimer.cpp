/*
 * Measures real elapsed time for a periodic timer. TMMTimerClock turns counter ticks into
 * milliseconds, saturating at 32 bits. TMMTimer accumulates time across enable/disable pauses. On
 * each TimerTick it takes the whole milliseconds since the previous tick and moves its last-tick
 * mark forward by exactly those, leaving the sub-millisecond rest for later.
 */
#include "music/MMTimer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace p2 {

namespace {

constexpr uint64_t kMaxMs = 4294967295u;

uint32_t CapMs(uint64_t ms) { return static_cast<uint32_t>(std::min(ms, kMaxMs)); }

}  // namespace

TMMTimerClock::TMMTimerClock()
    : TMMTimerClock(
          [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
          1000000000) {}

TMMTimerClock::TMMTimerClock(TNowFunction now, int64_t frequency) : FNow(std::move(now)), FFreq(frequency) {}

uint32_t TMMTimerClock::TickToMs(int64_t ticks) const {
  if (ticks <= 0 || FFreq <= 0) return 0;
  const uint64_t t = static_cast<uint64_t>(ticks);
  const uint64_t f = static_cast<uint64_t>(FFreq);
  const uint64_t whole = t / f;
  // Whole seconds are checked first so whole * 1000 cannot overflow; 4294968 s or more is already
  // past 2^32 ms. With frequency 1e9, 1500000000 ticks give 1 s + 500 ms = 1500.
  if (whole >= kMaxMs / 1000 + 1) return static_cast<uint32_t>(kMaxMs);
  return CapMs(whole * 1000 + (t % f) * 1000 / f);
}

TMMTimer::TMMTimer(TMMTimerClock clock) : FClock(std::move(clock)) {}

void TMMTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  if (enabled) {
    const int64_t now = FClock.NowTick();
    // Only the first enable resets the measurement. Later ones just move the resume and last-tick
    // marks, so paused time is neither counted nor delivered as a delta.
    if (!FStarted) {
      FStarted = true;
      FAccumulatedMs = 0;
      FStartTick = now;
    }
    FLastResumeTick = FLastTick = now;
    FLastDeltaMs = 0;
    FEnabled = true;
    PlatformSetActive(true);
  } else {
    if (FStarted) FAccumulatedMs = CapMs(uint64_t(FAccumulatedMs) + MsSince(FLastResumeTick));
    FEnabled = false;
    PlatformSetActive(false);
    FLastDeltaMs = 0;
  }
}

void TMMTimer::SetInterval(uint32_t ms) {
  FInterval = std::max<uint32_t>(ms, 1);
  PlatformSetInterval(FInterval);
}

void TMMTimer::SetClock(TMMTimerClock clock) {
  FClock = std::move(clock);
  Start();
}

void TMMTimer::Start() {
  FStarted = true;
  FAccumulatedMs = 0;
  FStartTick = FLastResumeTick = FLastTick = FClock.NowTick();
  FLastDeltaMs = 0;
}

uint32_t TMMTimer::ElapsedTime() const {
  if (!FStarted) return 0;
  uint64_t ms = FAccumulatedMs;
  if (FEnabled) ms += MsSince(FLastResumeTick);
  return CapMs(ms);
}

void TMMTimer::TimerTick() {
  if (!FEnabled) return;
  if (!FStarted) Start();
  // The fraction of a millisecond left over stays in the next delta, so the
  // deltas add up to the real time.
  FLastDeltaMs = MsSince(FLastTick);
  FLastTick += FClock.MsToTick(FLastDeltaMs);
  if (OnTimer) OnTimer(this);
}

}  // namespace p2
