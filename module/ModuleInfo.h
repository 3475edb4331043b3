#pragma once
// Module-info records: "key=value;" pairs in the order written, neither keys
// nor values escaped. Reals use the invariant form (decimal point) with up to
// 15 significant digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace p2 {

// General decimal form with up to 15 significant digits, e.g. "0.4", "30",
// "1e-05"; "0" for NaN and infinities.
std::string FormatModuleFloat(double value);

void AddModuleInfoSub(std::string& s, std::string_view key, std::string_view value);
void AddModuleInfo(std::string& s, std::string_view key, std::string_view value);
void AddModuleInfo(std::string& s, std::string_view key, const char* value);
void AddModuleInfo(std::string& s, std::string_view key, int32_t value);
void AddModuleInfo(std::string& s, std::string_view key, double value);

}  // namespace p2
