#pragma once
// Names made from the local time to the millisecond.

#include <string>

#include "foundation/NumberText.h"

namespace p2 {

TDateParts NowLocal();
// "yyyymmddhhnnsszzz" (17 digits)
std::string FormatTimeStamp(const TDateParts& time);
std::string NowTimeStamp();

}  // namespace p2
