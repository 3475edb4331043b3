#pragma once
// The one diagnostics channel: a line on stderr (the debugger output of the tools).

#include <string_view>

namespace p2 {

void OutputDebug(std::string_view message);

}  // namespace p2
