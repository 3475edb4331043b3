/*
 * Tests the millisecond timer against a clock that the test moves by hand. It checks
 * tick-to-millisecond conversion and interval clamping. It also checks elapsed time that counts
 * only enabled spans and per-tick deltas that carry sub-millisecond remainders. RecordingTimer
 * logs the platform hooks, so tests can see each time the timer would be switched on or off or
 * reprogrammed.
 */
#include "music/MMTimer.h"

#include <gtest/gtest.h>

using namespace p2;

namespace {

// A counter in microseconds that the test moves by hand.
struct FakeClock {
  int64_t now = 1000000;
  TMMTimerClock Clock() {
    // One million ticks per second, so one tick is one microsecond.
    return TMMTimerClock([this] { return now; }, 1000000);
  }
  // Converts to whole microseconds and drops anything finer.
  void Wait(double ms) { now += static_cast<int64_t>(ms * 1000); }
};

struct RecordingTimer : TMMTimer {
  using TMMTimer::TMMTimer;
  std::vector<bool> active;
  std::vector<uint32_t> intervals;
  void PlatformSetActive(bool on) override { active.push_back(on); }
  void PlatformSetInterval(uint32_t ms) override { intervals.push_back(ms); }
};

TEST(MMTimerClock, TicksToMilliseconds) {
  FakeClock fake;
  const TMMTimerClock clock = fake.Clock();
  struct Case {
    int64_t ticks;
    uint32_t ms;
  };
  // Negative counts give 0 and fractions are dropped, so 999 µs is 0 ms. Results too large for 32
  // bits saturate at 4294967295.
  for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{999, 0}, Case{1000, 1}, Case{123456789, 123456},
                        Case{int64_t(4294967295) * 1000, 4294967295u}, Case{int64_t(1) << 62, 4294967295u}})
    EXPECT_EQ(clock.TickToMs(c.ticks), c.ms) << c.ticks;
  EXPECT_GT(TMMTimerClock().NowTick(), 0);
}

TEST(MMTimer, IntervalZeroIsOne) {
  RecordingTimer timer;
  EXPECT_EQ(timer.Interval(), 15u);
  // Zero is raised to 1 both in the stored interval and in what the platform hook is told; the
  // default interval is 15.
  timer.SetInterval(0);
  EXPECT_EQ(timer.Interval(), 1u);
  EXPECT_EQ(timer.intervals.back(), 1u);
}

TEST(MMTimer, ElapsedTimeCountsOnlyEnabledSpans) {
  FakeClock fake;
  RecordingTimer timer(fake.Clock());
  EXPECT_EQ(timer.ElapsedTime(), 0u);
  timer.SetEnabled(true);
  // A freshly enabled timer has no delta yet.
  EXPECT_EQ(timer.GetTickCnt(), 0u);
  fake.Wait(200);
  timer.SetEnabled(false);
  fake.Wait(1000);
  EXPECT_EQ(timer.ElapsedTime(), 200u);
  timer.SetEnabled(true);
  fake.Wait(100);
  EXPECT_EQ(timer.ElapsedTime(), 300u);
  EXPECT_EQ(timer.active, (std::vector<bool>{true, false, true}));
  // Enabling a timer that is already enabled must not call the platform hook again.
  timer.SetEnabled(true);  // no change
  EXPECT_EQ(timer.active.size(), 3u);
  // Start resets the elapsed time to zero and enables the timer.
  timer.Start();
  EXPECT_EQ(timer.ElapsedTime(), 0u);
  EXPECT_TRUE(timer.Enabled());
}

TEST(MMTimer, TickReportsTheRealTimeSinceThePreviousTick) {
  FakeClock fake;
  TMMTimer timer(fake.Clock());
  std::vector<uint32_t> deltas;
  timer.OnTimer = [&](TMMTimer* sender) { deltas.push_back(sender->GetTickCnt()); };
  timer.TimerTick();  // disabled: nothing
  EXPECT_TRUE(deltas.empty());
  timer.SetEnabled(true);
  for (double wait : {5.0, 7.0, 30.0}) {
    fake.Wait(wait);
    timer.TimerTick();
  }
  EXPECT_EQ(deltas, (std::vector<uint32_t>{5, 7, 30}));
}

// Fractions of a millisecond are carried, so the deltas add up to the real time.
TEST(MMTimer, DeltasAddUpToTheRealTime) {
  FakeClock fake;
  TMMTimer timer(fake.Clock());
  uint64_t sum = 0;
  timer.OnTimer = [&](TMMTimer* sender) { sum += sender->GetTickCnt(); };
  timer.SetEnabled(true);
  for (int i = 0; i < 1000; ++i) {
    // Each wait is 5700 µs. If the 0.7 ms left over at each tick were dropped, the thousand deltas
    // would sum to 5000 instead of 5700.
    fake.Wait(5.7);
    timer.TimerTick();
  }
  EXPECT_EQ(sum, 5700u);
  EXPECT_EQ(timer.ElapsedTime(), 5700u);
}

TEST(MMTimer, DisablingClearsTheLastDelta) {
  FakeClock fake;
  TMMTimer timer(fake.Clock());
  timer.SetEnabled(true);
  fake.Wait(10);
  timer.TimerTick();
  EXPECT_EQ(timer.GetTickCnt(), 10u);
  timer.Stop();
  EXPECT_EQ(timer.GetTickCnt(), 0u);
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
