#pragma once
// Settings objects whose published properties mirror the items of one effect
// of the focused editor object. Values pass through the settings text, so the
// properties keep their ordinary types and texts keep their "&" escapes.

#include <memory>
#include <string>
#include <vector>

#include "editor/AviUtl2PluginCore.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

// One binding: property `FPropertyName` <-> item `FAviName` of effect `FAviEffect`.
class TAviUtl2RTTIBindItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAviUtl2RTTIBindItem, TRTTIPersistentIni)
  TAviUtl2RTTIBindItem(std::string aviEffect, std::string aviName)
      : FAviEffect(std::move(aviEffect)), FAviName(std::move(aviName)) {}

  std::string FAviEffect;
  std::string FAviName;
  std::string FPropertyName;

  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string& value) = 0;
  // True when the editor's text was taken (the item exists and its text suits the binding).
  virtual bool ReadFromObject(TObjectHandle obj);
  // False when the editor refused the value. An item the binding must not
  // overwrite is left alone and counts as written.
  virtual bool WriteToObject(TObjectHandle obj);

 protected:
  // Whether the editor's current text of the item may be replaced by this binding.
  virtual bool AcceptsEditorText(const std::string& text) const { return true; }
};

// A numeric item, clamped to [FMin, FMax].
class TAviUtl2RTTIBindItemFloat : public TAviUtl2RTTIBindItem {
 public:
  TAviUtl2RTTIBindItemFloat(std::string aviEffect, std::string aviName, double min, double max)
      : TAviUtl2RTTIBindItem(std::move(aviEffect), std::move(aviName)), FValue(min), FMin(min), FMax(max) {}

  double FValue;
  double FMin;
  double FMax;

  // Up to 15 significant digits, always with a decimal point.
  std::string GetValue() const override;
  // Text that is not a number gives FMin.
  void SetValue(const std::string& value) override;
  bool WriteToObject(TObjectHandle obj) override;

 protected:
  // Only a plain number: an animated item's text (several values and a
  // movement name) is never replaced by a single value.
  bool AcceptsEditorText(const std::string& text) const override;
};

// A text item, copied unchanged.
class TAviUtl2RTTIBindItemStr : public TAviUtl2RTTIBindItem {
 public:
  using TAviUtl2RTTIBindItem::TAviUtl2RTTIBindItem;
  std::string FValue;
  std::string GetValue() const override { return FValue; }
  void SetValue(const std::string& value) override { FValue = value; }
};

// Base of settings objects bound to one effect. Descendants set FAviEffect
// and call BindFloat / BindStr in their constructors.
class TAviUtl2RTTIBind : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAviUtl2RTTIBind, TRTTIPersistentIni)

  std::vector<std::unique_ptr<TAviUtl2RTTIBindItem>> FItems;
  TStrings FStrings;
  std::string FAviEffect;

  TAviUtl2RTTIBindItemFloat* BindFloat(const std::string& aviName, const std::string& propertyName, double min,
                                       double max);
  TAviUtl2RTTIBindItemStr* BindStr(const std::string& aviName, const std::string& propertyName);

  // Only an object that has the bound effect (tested through the first binding's item).
  virtual bool CanBind(TObjectHandle obj);
  // FStrings := one "Property=value" line per binding with a value.
  virtual void ItemsToStrings();
  // Each binding's value := its property's value in FStrings (empty when absent).
  virtual void StringsToItems();
  // Reads the focused object's items into the properties. Items the editor
  // did not give as usable text leave their properties unchanged. False
  // without a focused object or when it cannot be bound.
  virtual bool LoadFromAviUtl2Object();
  // Writes the properties into the focused object's items, leaving animated
  // items alone. False without a focused object, when it cannot be bound, or
  // when the editor refused an item.
  virtual bool SaveToAviUtl2Object();
};

}  // namespace p2
