#pragma once
// Builds alias text: numbered object sections "[n]" with their layer and frame
// lines, each followed by effect sub-sections "[n.m]" of key=value lines.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TAliasManagerObjectItem;

class TAliasStringList {
 public:
  TAliasStringList() { Clear(); }

  TStrings FStrings;
  int32_t FIndexObject = -1;
  int32_t FIndexFilter = 0;
  // When set, headers carry this name and the layer and frame lines are left out.
  std::string FObjectName;

  void Clear();
  void AddSectionObject();
  void AddSectionFilter();
  // Throws std::invalid_argument for a value holding CR or LF: it would start
  // a new line, or a new section, of the alias text.
  void AddKeyValue(std::string_view key, std::string_view value);
  void AddKeyValue(std::string_view key, int64_t value);
  void AddKeyValue(std::string_view key, int32_t value) { AddKeyValue(key, static_cast<int64_t>(value)); }
  // Exactly `digits` decimals, always with a decimal point.
  void AddKeyFloat(std::string_view key, double value, int digits);
  void AddLayer(int32_t layer);
  void AddFrame(const TAliasManagerObjectItem& object);
  void AddGroup(int32_t group);
  void AddObject(const TAliasManagerObjectItem& object);

  // UTF-8 without signature, CR LF after every line.
  void SaveToFile(const std::filesystem::path& file) const;
  std::string SaveToText() const;
};

}  // namespace p2
