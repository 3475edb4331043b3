#pragma once
// The playback clock: a periodic timer whose handler learns, on every tick,
// how many milliseconds really passed since the previous one, so positions
// advance by real time whatever the timer's jitter. Time comes from a
// monotonic counter; the periodic tick from a platform timer that a UI
// descendant supplies (here the owner calls TimerTick itself).

#include <cstdint>
#include <functional>

namespace p2 {

class TMMTimerClock {
 public:
  using TNowFunction = std::function<int64_t()>;
  // std::chrono::steady_clock in nanoseconds.
  TMMTimerClock();
  // Another counter of `frequency` ticks per second (tests).
  TMMTimerClock(TNowFunction now, int64_t frequency);

  int64_t NowTick() const { return FNow(); }
  // Milliseconds of a tick count: 0 when negative, 4294967295 at 2^32 ms or more.
  uint32_t TickToMs(int64_t ticks) const;
  // The ticks of a whole number of milliseconds.
  int64_t MsToTick(uint32_t ms) const { return int64_t(ms) * FFreq / 1000; }

 private:
  TNowFunction FNow;
  int64_t FFreq;
};

class TMMTimer {
 public:
  explicit TMMTimer(TMMTimerClock clock = TMMTimerClock());
  virtual ~TMMTimer() = default;
  TMMTimer(const TMMTimer&) = delete;
  TMMTimer& operator=(const TMMTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  // Enabling starts the measurement the first time and resumes it later;
  // disabling pauses it.
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return FInterval; }
  // 0 becomes 1.
  void SetInterval(uint32_t ms);

  // Another time source (tests drive the clock themselves); the
  // measurement starts again.
  void SetClock(TMMTimerClock clock);
  // Restarts the measurement without enabling.
  void Start();
  void Stop() { SetEnabled(false); }
  // Milliseconds between the last two ticks.
  uint32_t GetTickCnt() const { return FLastDeltaMs; }
  // Milliseconds measured while enabled since the measurement started.
  uint32_t ElapsedTime() const;

  // The platform timer's tick: measures and fires OnTimer (nothing while disabled).
  void TimerTick();

  std::function<void(TMMTimer* sender)> OnTimer;

 protected:
  // The platform timer: on or off, and its period.
  virtual void PlatformSetActive(bool active) {}
  virtual void PlatformSetInterval(uint32_t ms) {}

 private:
  uint32_t MsSince(int64_t tick) const { return FClock.TickToMs(FClock.NowTick() - tick); }

  TMMTimerClock FClock;
  bool FEnabled = false;
  uint32_t FInterval = 15;
  bool FStarted = false;
  int64_t FStartTick = 0;
  int64_t FLastTick = 0;
  int64_t FLastResumeTick = 0;
  uint32_t FAccumulatedMs = 0;
  uint32_t FLastDeltaMs = 0;
};

}  // namespace p2
