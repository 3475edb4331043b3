#pragma once
// Numbers and date-times as text, always in the invariant form (a decimal
// point whatever the locale), so files read back the same everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace p2 {

// The general decimal form with the fewest significant digits that read
// back as the same value: "0.1", "500000", "0.3333333333333333"; an exponent
// only below 1e-4 or from 1e15 on ("1e-07", "1e+15").
std::string FormatFloat(double value);
// Fixed number of decimals, e.g. FormatFixed(2.5, 2) == "2.50".
std::string FormatFixed(double value, int decimals);

// Whole text must be a number (surrounding blanks allowed). NaN and infinity refused.
std::optional<double> ParseFloat(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
// StrToIntDef: the number, or `fallback` when the text is not one.
int32_t StrToIntDef(std::string_view text, int32_t fallback);
double StrToFloatDef(std::string_view text, double fallback);

// Date-times are days since 1899-12-30 (the fraction is the time of day).
struct TDateParts {
  int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
double EncodeDateTime(const TDateParts& parts);
TDateParts DecodeDateTime(double value);
// "2026-12-13T18:38:59.123"
std::string FormatDateTimeIso(double value);
// ISO 8601 ("yyyy-mm-dd", optional "Thh:nn[:ss[.zzz]]" or a space instead of T)
// or the invariant "mm/dd/yyyy[ hh:nn[:ss]]".
std::optional<double> ParseDateTime(std::string_view text);

}  // namespace p2
