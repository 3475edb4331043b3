#pragma once
// Names made from the local time to the millisecond.

#include <cstdint>
#include <string>

#include "foundation/NumberText.h"

namespace p2 {

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t NowMilliseconds();
// The local time of such a moment.
TDateParts LocalTimeAt(int64_t msSinceEpoch);
TDateParts NowLocal();
// "yyyymmddhhnnsszzz" (17 digits)
std::string FormatTimeStamp(const TDateParts& time);
std::string NowTimeStamp();

}  // namespace p2
