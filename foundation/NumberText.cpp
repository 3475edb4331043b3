/*
 * Number and date-time text in the invariant form. FormatFloat chooses scientific or fixed output
 * from the exponent of the shortest round-trip form, and every parser goes through ParseWhole,
 * which needs std::from_chars to take the whole trimmed text. Date-times are days from 1899-12-30,
 * converted through day counts from 1970-01-01 by the civil-date helpers; ParseDateTime tries
 * mm/dd/yyyy first and then ISO.
 */
#include "foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/StringUtils.h"

namespace p2 {

namespace {

// Numbers below 1e-4 and from 1e15 on are written with an exponent ("1e-07",
// "1e+15"), the others without ("500000", not "5e+05").
constexpr int kLowestPlainExponent = -4;
// With 14 the highest plain exponent, 999999999999999 stays plain and 1e15 gets its exponent.
constexpr int kHighestPlainExponent = 14;

}  // namespace

std::string FormatFloat(double value) {
  // NaN and infinities have no text that ParseFloat reads back, so they become "0".
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  char* const end = buffer + sizeof buffer;
  // The fewest digits that read back as the same value, e.g. "3.4285714285714284e+00".
  const std::string_view scientific(buffer, std::to_chars(buffer, end, value, std::chars_format::scientific).ptr);
  // to_chars always writes a sign after the 'e', so the exponent digits start two places on:
  // "1e-07" gives 7, made -7 below.
  const size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
  if (scientific[e + 1] == '-') exponent = -exponent;
  if (exponent < kLowestPlainExponent || exponent > kHighestPlainExponent) return std::string(scientific);
  // Fixed form without a precision also takes the fewest round-trip digits, e.g. 5e5 gives
  // "500000".
  return std::string(buffer, std::to_chars(buffer, end, value, std::chars_format::fixed).ptr);
}

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  std::string text(buffer, result.ptr);
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);  // no "-0.00"
  return text;
}

namespace {

// The whole text (blanks around it and a leading "+" allowed) as one number.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  // from_chars takes a leading '-' but not '+', so the '+' is dropped here after trimming.
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  T value{};
  const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
  // Text left over ("12abc") or a value out of the type's range both give nullopt.
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseFloat(std::string_view text) {
  const auto value = ParseWhole<double>(text);
  // from_chars reads "inf" and "nan" as doubles; they are refused here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseInt64(std::string_view text) { return ParseWhole<int64_t>(text); }

std::optional<int32_t> ParseInt32(std::string_view text) {
  const auto value = ParseInt64(text);
  // Parsed as 64-bit first, so "3000000000" is refused rather than wrapped.
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*value);
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) { return ParseInt32(text).value_or(fallback); }

double StrToFloatDef(std::string_view text, double fallback) { return ParseFloat(text).value_or(fallback); }

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting years from 1 March puts January, February and the leap day at the end of the previous
  // year, and eras of 400 years (146097 days) use floor division; e.g. 1970-01-01 becomes year
  // 1969, era 4, year of era 369, day of year 306, day of era 135080, and 4 * 146097 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  // Inverse of DaysFromCivil: shift to days from 0000-03-01, split into eras, then take out the
  // era's leap days to find its year; months 10 and 11 from March are January and February of the
  // next year.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr int64_t kEpochOffsetDays = 25569;  // 1899-12-30 .. 1970-01-01
constexpr double kMsPerDay = 86400000.0;

bool ValidParts(const TDateParts& p) {
  return p.Year >= 1 && p.Year <= 9999 && p.Month >= 1 && p.Month <= 12 && p.Day >= 1 && p.Day <= 31 && p.Hour >= 0 &&
         p.Hour <= 23 && p.Minute >= 0 && p.Minute <= 59 && p.Second >= 0 && p.Second <= 59 && p.Millisecond >= 0 &&
         p.Millisecond <= 999;
}

// Reads digits into `value`; false when none.
bool ReadNumber(std::string_view& text, int& value, size_t maxDigits = 4) {
  // At most maxDigits digits are taken, so "12345-01-01" reads year 1234 and then fails on the '5'
  // where '-' is due.
  size_t n = 0;
  value = 0;
  while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
  text.remove_prefix(n);
  return n > 0;
}

bool ReadChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

// "hh:nn[:ss[.zzz]]"
bool ReadTime(std::string_view& text, TDateParts& p) {
  if (!ReadNumber(text, p.Hour, 2) || !ReadChar(text, ':') || !ReadNumber(text, p.Minute, 2)) return false;
  if (ReadChar(text, ':')) {
    if (!ReadNumber(text, p.Second, 2)) return false;
    if (ReadChar(text, '.')) {
      std::string_view before = text;
      if (!ReadNumber(text, p.Millisecond, 3)) return false;
      // Fewer than three digits are scaled to milliseconds, ".5" giving 500 and ".05" giving 50;
      // digits after the third are skipped, so ".1239" gives 123.
      for (size_t digits = before.size() - text.size(); digits < 3; ++digits) p.Millisecond *= 10;
      while (!text.empty() && text[0] >= '0' && text[0] <= '9') text.remove_prefix(1);
    }
  }
  return true;
}

std::optional<double> ParseIso(std::string_view text) {
  TDateParts p;
  if (!ReadNumber(text, p.Year, 4) || !ReadChar(text, '-') || !ReadNumber(text, p.Month, 2) || !ReadChar(text, '-') ||
      !ReadNumber(text, p.Day, 2))
    return std::nullopt;
  if (!text.empty() && (text[0] == 'T' || text[0] == ' ')) {
    text.remove_prefix(1);
    if (!ReadTime(text, p)) return std::nullopt;
  }
  if (!text.empty() && text != "Z") return std::nullopt;
  if (!ValidParts(p)) return std::nullopt;
  return EncodeDateTime(p);
}

std::optional<double> ParseInvariant(std::string_view text) {
  TDateParts p;
  if (!ReadNumber(text, p.Month, 2) || !ReadChar(text, '/') || !ReadNumber(text, p.Day, 2) || !ReadChar(text, '/') ||
      !ReadNumber(text, p.Year, 4))
    return std::nullopt;
  // A blank must introduce a time, and that time may carry milliseconds as well.
  if (ReadChar(text, ' ') && !ReadTime(text, p)) return std::nullopt;
  if (!text.empty() || !ValidParts(p)) return std::nullopt;
  return EncodeDateTime(p);
}

}  // namespace

double EncodeDateTime(const TDateParts& p) {
  // E.g. 1970-01-01 12:00 is 0 days plus 25569, then half a day: 25569.5; before 1899-12-30 the
  // fraction is subtracted, so 1899-12-29 06:00 is -1 - 0.25 = -1.25.
  const double days = static_cast<double>(
      DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) + kEpochOffsetDays);
  const double ms = ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.Millisecond;
  return days >= 0 ? days + ms / kMsPerDay : days - ms / kMsPerDay;  // negative dates count time backwards
}

TDateParts DecodeDateTime(double value) {
  TDateParts p;
  // Out-of-range or non-finite values give the default parts, 1899-12-30 00:00; the bound keeps
  // the day count well inside int.
  if (!std::isfinite(value) || std::fabs(value) > 3e6) return p;
  const double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  int64_t days = static_cast<int64_t>(whole);
  // Rounding can reach a whole day, e.g. 0.999999999999 gives 86400000 ms: the day moves one away
  // from zero and the time becomes 00:00.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += value >= 0 ? 1 : -1;
  }
  CivilFromDays(days - kEpochOffsetDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

std::string FormatDateTimeIso(double value) {
  const TDateParts p = DecodeDateTime(value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second, p.Millisecond);
  return buffer;
}

std::optional<double> ParseDateTime(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  // Each parser must consume the whole trimmed text and they need different separators, so a text
  // matches at most one.
  if (auto value = ParseInvariant(t)) return value;
  return ParseIso(t);
}

}  // namespace p2
