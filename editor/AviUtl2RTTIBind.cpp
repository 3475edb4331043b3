/*
 * Copies values between a settings object's published properties and the items of one effect on
 * the editor's focused object, passing them through the "Name=value" lines in FStrings. Loading
 * reads each binding from the object, turns the bindings into lines and then deserializes the
 * lines into the properties. Saving serializes the properties, parses the lines back into the
 * bindings and writes each binding to the object. Both directions first require a focused object
 * that carries the effect.
 */
#include "editor/AviUtl2RTTIBind.h"

#include <algorithm>
#include <charconv>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// Lines of "Name=value" looked up by name, ignoring ASCII case.
auto FindLine(TStrings& lines, std::string_view name) {
  // A line without '=' never matches, and only the text before the first '=' is compared.
  return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    const size_t equals = line.find('=');
    return equals != std::string::npos && SameText(std::string_view(line).substr(0, equals), name);
  });
}

std::string LineValue(TStrings& lines, std::string_view name) {
  const auto it = FindLine(lines, name);
  // An absent name gives empty text; "Size=12" gives "12".
  return it == lines.end() ? std::string() : it->substr(it->find('=') + 1);
}

void SetLineValue(TStrings& lines, const std::string& name, const std::string& value) {
  const auto it = FindLine(lines, name);
  // An empty value removes the line, so empty and absent read back alike.
  if (value.empty()) {
    if (it != lines.end()) lines.erase(it);
  } else if (it != lines.end()) {
    *it = name + "=" + value;
  } else {
    lines.push_back(name + "=" + value);
  }
}

}  // namespace

// --- bindings ---

void TAviUtl2RTTIBindItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.StringProperty("Value", &TAviUtl2RTTIBindItem::GetValue, &TAviUtl2RTTIBindItem::SetValue);
}

bool TAviUtl2RTTIBindItem::ReadFromObject(TObjectHandle obj) {
  std::string text;
  if (!GetObjectItemValue(obj, FAviEffect, FAviName, text) || !AcceptsEditorText(text)) return false;
  SetValue(text);
  return true;
}

bool TAviUtl2RTTIBindItem::WriteToObject(TObjectHandle obj) {
  return SetObjectItemValue(obj, FAviEffect, FAviName, GetValue());
}

std::string TAviUtl2RTTIBindItemFloat::GetValue() const {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, FValue, std::chars_format::general, 15);
  // If the text does not fit the buffer, the value reads as "0".
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

void TAviUtl2RTTIBindItemFloat::SetValue(const std::string& value) {
  // Text that does not parse becomes FMin before clamping; with range [0, 10], "12.5" gives 10.
  FValue = ParseFloat(value).value_or(FMin);
  if (FValue < FMin) FValue = FMin;
  if (FValue > FMax) FValue = FMax;
}

bool TAviUtl2RTTIBindItemFloat::AcceptsEditorText(const std::string& text) const {
  return ParseFloat(text).has_value();
}

bool TAviUtl2RTTIBindItemFloat::WriteToObject(TObjectHandle obj) {
  std::string current;
  // Current text that is not a plain number, such as an animated item, is left untouched and
  // counts as written. An item that cannot be read falls through to the ordinary write.
  if (GetObjectItemValue(obj, FAviEffect, FAviName, current) && !AcceptsEditorText(current)) return true;
  return TAviUtl2RTTIBindItem::WriteToObject(obj);
}

// --- bound settings ---

void TAviUtl2RTTIBind::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

TAviUtl2RTTIBindItemFloat* TAviUtl2RTTIBind::BindFloat(const std::string& aviName, const std::string& propertyName,
                                                       double min, double max) {
  auto item = std::make_unique<TAviUtl2RTTIBindItemFloat>(FAviEffect, aviName, min, max);
  item->FPropertyName = propertyName;
  auto* result = item.get();
  FItems.push_back(std::move(item));
  return result;
}

TAviUtl2RTTIBindItemStr* TAviUtl2RTTIBind::BindStr(const std::string& aviName, const std::string& propertyName) {
  auto item = std::make_unique<TAviUtl2RTTIBindItemStr>(FAviEffect, aviName);
  item->FPropertyName = propertyName;
  auto* result = item.get();
  FItems.push_back(std::move(item));
  return result;
}

void TAviUtl2RTTIBind::ItemsToStrings() {
  // The lines are rebuilt from scratch, and a binding with an empty value gets no line.
  FStrings.clear();
  for (const auto& item : FItems) SetLineValue(FStrings, item->FPropertyName, item->GetValue());
}

void TAviUtl2RTTIBind::StringsToItems() {
  for (const auto& item : FItems) item->SetValue(LineValue(FStrings, item->FPropertyName));
}

bool TAviUtl2RTTIBind::CanBind(TObjectHandle obj) {
  // Without the effect a read would change nothing yet report success.
  std::string value;
  // With no bindings, any object can be bound.
  return FItems.empty() || GetObjectItemValue(obj, FAviEffect, FItems.front()->FAviName, value);
}

bool TAviUtl2RTTIBind::LoadFromAviUtl2Object() {
  TObjectHandle obj = GetFocusObject();
  if (!obj || !CanBind(obj)) return false;
  std::vector<std::string> unread;
  for (const auto& item : FItems)
    if (!item->ReadFromObject(obj)) unread.push_back(item->FPropertyName);
  ItemsToStrings();
  // Removing the lines of unread items makes deserializing leave those properties as they were.
  for (const auto& name : unread) SetLineValue(FStrings, name, "");
  DeserializeFromStrings(*this, FStrings);
  return true;
}

bool TAviUtl2RTTIBind::SaveToAviUtl2Object() {
  TObjectHandle obj = GetFocusObject();
  if (!obj || !CanBind(obj)) return false;
  FStrings.clear();
  // Cleared first so the lines hold only the properties' current values before each binding parses
  // its own line.
  SerializeToStrings(*this, FStrings);
  StringsToItems();
  bool allWritten = true;
  for (const auto& item : FItems)
    if (!item->WriteToObject(obj)) allWritten = false;
  return allWritten;
}

}  // namespace p2
