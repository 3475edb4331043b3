#include "module/ModuleInfo.h"

#include <charconv>
#include <cmath>

namespace p2 {

std::string FormatModuleFloat(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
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

void AddModuleInfo(std::string& s, std::string_view key, std::string_view value) {
  AddModuleInfoSub(s, key, value);
}

void AddModuleInfo(std::string& s, std::string_view key, const char* value) {
  AddModuleInfoSub(s, key, value ? std::string_view(value) : std::string_view());
}

void AddModuleInfo(std::string& s, std::string_view key, int32_t value) {
  AddModuleInfoSub(s, key, std::to_string(value));
}

void AddModuleInfo(std::string& s, std::string_view key, double value) {
  AddModuleInfoSub(s, key, FormatModuleFloat(value));
}

}  // namespace p2
