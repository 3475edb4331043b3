/*
 * Writes and reads module-info records as "key=value;" text: each AddModuleInfo overload formats
 * its value and appends one pair through AddModuleInfoSub, and the readers take a value back as
 * text, integer or real through GetModuleInfoSub.
 */
#include "module/ModuleInfo.h"

#include <charconv>
#include <cmath>

#include "foundation/NumberText.h"

namespace p2 {

std::string FormatModuleFloat(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  // Fifteen significant digits keep 0.1 as "0.1", where seventeen would show
  // "0.10000000000000001"; to_chars ignores the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

void AddModuleInfoSub(std::string& s, std::string_view key, std::string_view value) {
  s.append(key);
  s += '=';
  s.append(value);
  s += ';';
}

void AddModuleInfo(std::string& s, std::string_view key, std::string_view value) { AddModuleInfoSub(s, key, value); }

void AddModuleInfo(std::string& s, std::string_view key, const char* value) {
  // A null value writes "key=;", which reads back as empty.
  AddModuleInfoSub(s, key, value ? std::string_view(value) : std::string_view());
}

void AddModuleInfo(std::string& s, std::string_view key, int32_t value) {
  AddModuleInfoSub(s, key, std::to_string(value));
}

void AddModuleInfo(std::string& s, std::string_view key, double value) {
  AddModuleInfoSub(s, key, FormatModuleFloat(value));
}

void GetModuleInfoSub(std::string& r, std::string_view info, std::string_view key) {
  r.clear();
  std::string pattern(key);
  pattern += '=';
  // A plain substring search: for info "scan=3;n=5;" and key "n", "n=" is first found inside
  // "scan=", giving "3".
  const size_t at = info.find(pattern);
  if (at == std::string_view::npos) return;
  const std::string_view rest = info.substr(at + pattern.size());
  // With no ';' after it, the value runs to the end of the record.
  r.assign(rest.substr(0, rest.find(';')));
}

std::string GetModuleInfoText(std::string_view info, std::string_view key) {
  std::string r;
  GetModuleInfoSub(r, info, key);
  return r;
}

int32_t GetModuleInfoInt(std::string_view info, std::string_view key) {
  if (info.empty()) return -1;
  return StrToIntDef(GetModuleInfoText(info, key), -1);
}

double GetModuleInfoFloat(std::string_view info, std::string_view key) {
  return StrToFloatDef(GetModuleInfoText(info, key), 0.0);
}

}  // namespace p2
