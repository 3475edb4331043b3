/*
 * Lookups on property lists that TClassBuilder builds: an enumeration ordinal to its identifier
 * and back, a property by name, and appending a new property. Names are compared with SameText,
 * which ignores letter case.
 */
#include "foundation/RTTI.h"

#include "foundation/StringUtils.h"

namespace p2 {

std::string TPropInfo::EnumName(int64_t ordinal) const {
  // Out of range gives empty, for example ordinal 2 of Boolean's {"False","True"}.
  if (ordinal < 0 || ordinal >= static_cast<int64_t>(EnumNames.size())) return {};
  return EnumNames[static_cast<size_t>(ordinal)];
}

std::optional<int64_t> TPropInfo::EnumValue(std::string_view identifier) const {
  for (size_t i = 0; i < EnumNames.size(); ++i)
    if (SameText(EnumNames[i], identifier)) return static_cast<int64_t>(i);
  return std::nullopt;
}

const TPropInfo* TClassInfo::Find(std::string_view name) const {
  for (const auto& prop : FProperties)
    if (SameText(prop.Name, name)) return &prop;
  return nullptr;
}

TPropInfo& TClassBuilder::Add(std::string name, TPropKind kind) {
  TPropInfo prop;
  prop.Name = std::move(name);
  prop.Kind = kind;
  FInfo.MutableProperties().push_back(std::move(prop));
  // The returned reference lives only until the next push_back, so each property is filled in
  // before the next Add.
  return FInfo.MutableProperties().back();
}

}  // namespace p2
