#pragma once
// Module-info records: "key=value;" pairs in the order written, neither keys
// nor values escaped. Reals use the invariant form (decimal point) with up to
// 15 significant digits. A reader finds a key by the first "key=" anywhere in
// the record and takes the value up to the next ";".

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

// r := the value of the first "key=" in info (case-sensitive), empty when none.
void GetModuleInfoSub(std::string& r, std::string_view info, std::string_view key);
std::string GetModuleInfoText(std::string_view info, std::string_view key);
// -1 for an empty record, a missing key or a value that is no integer.
int32_t GetModuleInfoInt(std::string_view info, std::string_view key);
// 0 for a missing key or a value that is no real.
double GetModuleInfoFloat(std::string_view info, std::string_view key);

}  // namespace p2
