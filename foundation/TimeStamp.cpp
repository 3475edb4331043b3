/*
 * Reads the system clock in milliseconds, splits a moment into local date parts, and formats those
 * parts as a 17-digit stamp. NowLocal and NowTimeStamp chain these steps.
 */
#include "foundation/TimeStamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace p2 {

int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TDateParts LocalTimeAt(int64_t msSinceEpoch) {
  // Whole seconds go to the C calendar functions, and the remainder is kept apart: 1234 ms gives
  // second 1 and Millisecond 234.
  const std::time_t seconds = static_cast<std::time_t>(msSinceEpoch / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  TDateParts p;
  p.Year = local.tm_year + 1900;
  p.Month = local.tm_mon + 1;
  p.Day = local.tm_mday;
  p.Hour = local.tm_hour;
  p.Minute = local.tm_min;
  p.Second = local.tm_sec;
  p.Millisecond = static_cast<int>(msSinceEpoch % 1000);
  return p;
}

TDateParts NowLocal() { return LocalTimeAt(NowMilliseconds()); }

std::string FormatTimeStamp(const TDateParts& t) {
  // Each field is zero-padded to its width, so month 3 becomes "03" and millisecond 7 becomes
  // "007".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second, t.Millisecond);
  return buffer;
}

std::string NowTimeStamp() { return FormatTimeStamp(NowLocal()); }

}  // namespace p2
