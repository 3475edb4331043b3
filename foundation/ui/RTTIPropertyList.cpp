/*
 * Lists the properties of one TRTTIPersistent that can be both read and written, and converts each
 * between the object and text. LoadFromObject fills the items from the class info and keeps a
 * pointer to each TPropInfo along with a classification. GetValue and SetValue look the name up
 * with Find, then branch on that classification, and SetValue then branches on the property kind.
 * After switching to another object, call LoadFromObject again so the items match its class.
 */
#include "foundation/ui/RTTIPropertyList.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// The dynamic type's name, demangled when the ABI demangler succeeds and otherwise left mangled,
// with any namespace prefix cut: "p2::TFoo" becomes "TFoo". The unique_ptr frees the buffer the
// demangler allocates.
std::string ClassName(const TRTTIPersistent& object) {
  const char* mangled = typeid(object).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// After trimming, "True" and "False" match in any ASCII case; other text reads as an integer, so "
// 2 " is true and "yes" (not a number, default 0) is false.
bool ReadBoolean(const std::string& value) {
  const std::string text = Trim(value);
  if (SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  return StrToIntDef(text, 0) != 0;
}

}  // namespace

// Only enumerations marked boolean become rtBoolean, object kinds rtClass, Other rtUnsupported;
// all remaining kinds are shown and written as plain text.
TRTTIPropertyType ClassifyProperty(const TPropInfo& prop) {
  switch (prop.Kind) {
    case TPropKind::Enumeration:
      return prop.IsBoolean ? TRTTIPropertyType::rtBoolean : TRTTIPropertyType::rtNormal;
    case TPropKind::Object:
      return TRTTIPropertyType::rtClass;
    case TPropKind::Other:
      return TRTTIPropertyType::rtUnsupported;
    default:
      return TRTTIPropertyType::rtNormal;
  }
}

void TRTTIPropertyList::LoadFromObject(TRTTIPersistent* object) {
  FObject = object;
  FItems.clear();
  if (!object) return;
  for (const TPropInfo& prop : object->GetClassInfo().Properties()) {
    // Properties that fail either test are left out, so Find, GetValue and SetValue never reach
    // them.
    if (!prop.IsReadable() || !object->PropIsWritable(prop)) continue;
    FItems.push_back({prop.Name, prop.Kind, ClassifyProperty(prop), &prop});
  }
}

// Linear search; when two names differ only in case, the one listed first wins.
const TRTTIPropertyItem* TRTTIPropertyList::Find(const std::string& name) const {
  for (const TRTTIPropertyItem& item : FItems)
    if (SameText(item.Name, name)) return &item;
  return nullptr;
}

std::string TRTTIPropertyList::GetValue(const std::string& name) const {
  const TRTTIPropertyItem* item = Find(name);
  if (!item || !FObject) return {};
  const TPropInfo& prop = *item->Info;
  switch (item->TypeBool) {
    case TRTTIPropertyType::rtBoolean:
      // The text is always exactly "True" or "False"; a property without a getter reads as
      // "False".
      return prop.GetOrdinal && prop.GetOrdinal(*FObject) != 0 ? "True" : "False";
    case TRTTIPropertyType::rtClass: {
      TRTTIPersistent* nested = prop.GetObject ? prop.GetObject(*FObject) : nullptr;
      // A nested object shows as its class name, and as empty text when it is null or has no
      // getter.
      return nested ? ClassName(*nested) : std::string();
    }
    case TRTTIPropertyType::rtUnsupported:
      return {};
    case TRTTIPropertyType::rtNormal:
      break;
  }
  // Numbers in the invariant form, enumerations by identifier, date-times
  // in ISO form: the saved text of the property.
  return FObject->GetPropText(prop);
}

void TRTTIPropertyList::SetValue(const std::string& name, const std::string& value) {
  const TRTTIPropertyItem* item = Find(name);
  if (!item || !FObject) return;
  const TPropInfo& prop = *item->Info;
  TRTTIPersistent& object = *FObject;
  if (item->TypeBool == TRTTIPropertyType::rtBoolean) {
    if (prop.SetOrdinal) prop.SetOrdinal(object, ReadBoolean(value) ? 1 : 0);
    return;
  }
  switch (prop.Kind) {
    case TPropKind::Integer:
      // " 42 " stores 42; "abc" stores 0.
      if (prop.SetOrdinal) prop.SetOrdinal(object, StrToIntDef(Trim(value), 0));
      break;
    case TPropKind::Int64:
      if (prop.SetOrdinal) prop.SetOrdinal(object, ParseInt64(Trim(value)).value_or(0));
      break;
    case TPropKind::Enumeration: {
      if (!prop.SetOrdinal) break;
      const auto named = prop.EnumValue(Trim(value));
      // The identifier is tried first, then a number: with three names, "2" stores ordinal 2,
      // while "-1" or "9" leaves the property as it was.
      const int64_t ordinal = named ? *named : StrToIntDef(Trim(value), 0);
      // An ordinal that names no value would leave the property unreadable.
      if (ordinal >= 0 && ordinal < static_cast<int64_t>(prop.EnumNames.size())) prop.SetOrdinal(object, ordinal);
      break;
    }
    case TPropKind::Char:
      // Only the first byte of the text is stored; empty text changes nothing.
      if (prop.SetOrdinal && !value.empty()) prop.SetOrdinal(object, static_cast<unsigned char>(value[0]));
      break;
    case TPropKind::Float:
      if (prop.SetFloat) prop.SetFloat(object, ParseFloat(value).value_or(0.0));
      break;
    case TPropKind::DateTime:
      // ISO date-time first, then a plain number, then 0.
      if (prop.SetFloat) prop.SetFloat(object, ParseDateTime(Trim(value)).value_or(ParseFloat(value).value_or(0.0)));
      break;
    case TPropKind::String:
      if (prop.SetString) prop.SetString(object, value);
      break;
    // Objects and unsupported kinds cannot be written as text and are left untouched.
    case TPropKind::Object:
    case TPropKind::Other:
      break;
  }
}

}  // namespace p2
