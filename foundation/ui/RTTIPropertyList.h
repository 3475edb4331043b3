#pragma once
// The published properties of one settings object, read and written as text
// for the property grid.

#include <string>
#include <vector>

#include "foundation/RTTIPersistent.h"

namespace p2 {

enum class TRTTIPropertyType { rtNormal, rtBoolean, rtClass, rtUnsupported };

struct TRTTIPropertyItem {
  std::string Name;
  TPropKind TypeKind = TPropKind::Other;
  TRTTIPropertyType TypeBool = TRTTIPropertyType::rtUnsupported;
  const TPropInfo* Info = nullptr;
};

TRTTIPropertyType ClassifyProperty(const TPropInfo& prop);

class TRTTIPropertyList {
 public:
  // Lists the published, readable and writable properties of `object` (not
  // owned); nullptr empties the list.
  void LoadFromObject(TRTTIPersistent* object);
  TRTTIPersistent* Object() const { return FObject; }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TRTTIPropertyItem& GetInfos(int index) const { return FItems[static_cast<size_t>(index)]; }
  // Lookup ignoring ASCII case; nullptr when absent.
  const TRTTIPropertyItem* Find(const std::string& name) const;

  // The property's value as the grid shows it; empty for an unknown name.
  std::string GetValue(const std::string& name) const;
  // Writes the property from text. Booleans take "True"/"False" or a number
  // (non-zero is true), enumerations an identifier or an ordinal; numbers
  // that do not read become 0. Unknown names do nothing.
  void SetValue(const std::string& name, const std::string& value);

 private:
  TRTTIPersistent* FObject = nullptr;
  std::vector<TRTTIPropertyItem> FItems;
};

}  // namespace p2
