#pragma once
// Published properties: each settings class lists, in one short block, the
// properties that are saved, shown in property grids and bound to editor
// items. Base class properties come first. Registration is explicit; the list
// of a class is built once, on first use.
//
//   class TEyeBlink : public TRTTIPersistentIni {
//    public:
//     P2_PUBLISHED(TEyeBlink, TRTTIPersistentIni)
//     int FInterval = 4; bool FEnabled = true; double FScale = 1.0; std::string FName;
//   };
//   void TEyeBlink::DefineProperties(TClassBuilder& b) {
//     TRTTIPersistentIni::DefineProperties(b);
//     b.Integer("Interval", &TEyeBlink::FInterval);
//     b.Boolean("Enabled", &TEyeBlink::FEnabled);
//     b.Float("Scale", &TEyeBlink::FScale);
//     b.String("Name", &TEyeBlink::FName);
//   }

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace p2 {

class TRTTIPersistent;

enum class TPropKind { Integer, Int64, Enumeration, Float, DateTime, Char, String, Object, Other };

// One published property. Values pass through one typed channel per kind:
// ordinal (Integer, Int64, Enumeration, Char), real (Float, DateTime), text
// (String), object (Object).
struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Other;
  std::vector<std::string> EnumNames;  // identifiers by ordinal; Boolean is {"False", "True"}
  bool IsBoolean = false;

  std::function<int64_t(const TRTTIPersistent&)> GetOrdinal;
  std::function<void(TRTTIPersistent&, int64_t)> SetOrdinal;
  std::function<double(const TRTTIPersistent&)> GetFloat;
  std::function<void(TRTTIPersistent&, double)> SetFloat;
  std::function<std::string(const TRTTIPersistent&)> GetString;
  std::function<void(TRTTIPersistent&, const std::string&)> SetString;
  std::function<TRTTIPersistent*(TRTTIPersistent&)> GetObject;  // the owned nested object

  bool IsReadable() const { return GetOrdinal || GetFloat || GetString || GetObject; }
  // Nested objects are written by assigning into them, so they count as writable.
  bool IsWritable() const { return SetOrdinal || SetFloat || SetString || GetObject; }

  // Enumeration identifier of an ordinal; empty when out of range.
  std::string EnumName(int64_t ordinal) const;
  // Ordinal of an identifier (ASCII case-insensitive); nullopt when none matches.
  std::optional<int64_t> EnumValue(std::string_view identifier) const;
};

class TClassInfo {
 public:
  const std::vector<TPropInfo>& Properties() const { return FProperties; }
  // Lookup by name, ignoring the case of ASCII letters; nullptr when absent.
  const TPropInfo* Find(std::string_view name) const;
  std::vector<TPropInfo>& MutableProperties() { return FProperties; }

 private:
  std::vector<TPropInfo> FProperties;
};

// Collects the properties of a class. Member pointers of any base class of
// the registered object may be passed.
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}

  template <class C, class V>
  void Integer(std::string name, V C::*field) {
    static_assert(std::is_integral_v<V>);
    Ordinal(std::move(name), sizeof(V) > 4 ? TPropKind::Int64 : TPropKind::Integer, field);
  }
  template <class C>
  void Boolean(std::string name, bool C::*field) {
    TPropInfo& p = Ordinal(std::move(name), TPropKind::Enumeration, field);
    p.EnumNames = {"False", "True"};
    p.IsBoolean = true;
  }
  // An enum (or integer) field shown by its identifiers, in ordinal order.
  template <class C, class V>
  void Enumeration(std::string name, V C::*field, std::vector<std::string> identifiers) {
    Ordinal(std::move(name), TPropKind::Enumeration, field).EnumNames = std::move(identifiers);
  }
  template <class C>
  void Char(std::string name, char C::*field) {
    Ordinal(std::move(name), TPropKind::Char, field);
  }
  template <class C>
  void Float(std::string name, double C::*field) {
    Real(std::move(name), TPropKind::Float, field);
  }
  // A date-time kept as days since 1899-12-30.
  template <class C>
  void DateTime(std::string name, double C::*field) {
    Real(std::move(name), TPropKind::DateTime, field);
  }
  template <class C>
  void String(std::string name, std::string C::*field) {
    TPropInfo& p = Add(std::move(name), TPropKind::String);
    p.GetString = [field](const TRTTIPersistent& o) { return Cast<C>(o).*field; };
    p.SetString = [field](TRTTIPersistent& o, const std::string& v) { Cast<C>(o).*field = v; };
  }
  // A nested persistent object owned by the field (held by value or by unique_ptr).
  template <class C, class V>
  void Object(std::string name, V C::*field) {
    TPropInfo& p = Add(std::move(name), TPropKind::Object);
    p.GetObject = [field](TRTTIPersistent& o) -> TRTTIPersistent* {
      auto& value = Cast<C>(o).*field;
      if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(value)>>)
        return value;
      else if constexpr (requires { value.get(); })
        return value.get();
      else
        return &value;
    };
  }

  // Properties with accessor functions (a null setter makes it read-only).
  template <class C, class V>
  void IntegerProperty(std::string name, V (C::*getter)() const, void (C::*setter)(V) = nullptr) {
    TPropInfo& p = Add(std::move(name), sizeof(V) > 4 ? TPropKind::Int64 : TPropKind::Integer);
    p.GetOrdinal = [getter](const TRTTIPersistent& o) { return static_cast<int64_t>((Cast<C>(o).*getter)()); };
    if (setter) p.SetOrdinal = [setter](TRTTIPersistent& o, int64_t v) { (Cast<C>(o).*setter)(static_cast<V>(v)); };
  }
  template <class C>
  void FloatProperty(std::string name, double (C::*getter)() const, void (C::*setter)(double) = nullptr) {
    TPropInfo& p = Add(std::move(name), TPropKind::Float);
    p.GetFloat = [getter](const TRTTIPersistent& o) { return (Cast<C>(o).*getter)(); };
    if (setter) p.SetFloat = [setter](TRTTIPersistent& o, double v) { (Cast<C>(o).*setter)(v); };
  }
  template <class C>
  void StringProperty(std::string name, std::string (C::*getter)() const,
                      void (C::*setter)(const std::string&) = nullptr) {
    TPropInfo& p = Add(std::move(name), TPropKind::String);
    p.GetString = [getter](const TRTTIPersistent& o) { return (Cast<C>(o).*getter)(); };
    if (setter) p.SetString = [setter](TRTTIPersistent& o, const std::string& v) { (Cast<C>(o).*setter)(v); };
  }
  template <class C>
  void BooleanProperty(std::string name, bool (C::*getter)() const, void (C::*setter)(bool) = nullptr) {
    TPropInfo& p = Add(std::move(name), TPropKind::Enumeration);
    p.EnumNames = {"False", "True"};
    p.IsBoolean = true;
    p.GetOrdinal = [getter](const TRTTIPersistent& o) { return static_cast<int64_t>((Cast<C>(o).*getter)()); };
    if (setter) p.SetOrdinal = [setter](TRTTIPersistent& o, int64_t v) { (Cast<C>(o).*setter)(v != 0); };
  }
  // A property of a kind that is neither saved nor copied.
  void Other(std::string name) { Add(std::move(name), TPropKind::Other); }

  TPropInfo& Add(std::string name, TPropKind kind);

 private:
  template <class C>
  static C& Cast(TRTTIPersistent& o) {
    return static_cast<C&>(o);
  }
  template <class C>
  static const C& Cast(const TRTTIPersistent& o) {
    return static_cast<const C&>(o);
  }
  template <class C, class V>
  TPropInfo& Ordinal(std::string name, TPropKind kind, V C::*field) {
    TPropInfo& p = Add(std::move(name), kind);
    p.GetOrdinal = [field](const TRTTIPersistent& o) { return static_cast<int64_t>(Cast<C>(o).*field); };
    p.SetOrdinal = [field](TRTTIPersistent& o, int64_t v) { Cast<C>(o).*field = static_cast<V>(v); };
    return p;
  }
  template <class C>
  void Real(std::string name, TPropKind kind, double C::*field) {
    TPropInfo& p = Add(std::move(name), kind);
    p.GetFloat = [field](const TRTTIPersistent& o) { return Cast<C>(o).*field; };
    p.SetFloat = [field](TRTTIPersistent& o, double v) { Cast<C>(o).*field = v; };
  }

  TClassInfo& FInfo;
};

// The property list of class T, built once from T::DefineProperties.
template <class T>
const TClassInfo& ClassInfoOf() {
  static const TClassInfo info = [] {
    TClassInfo built;
    TClassBuilder builder(built);
    T::DefineProperties(builder);
    return built;
  }();
  return info;
}

// Declares the class's property list: put it in the public part of every
// settings class and define `static void DefineProperties(TClassBuilder&)`.
#define P2_PUBLISHED(Class, Base)                                                              \
  using inherited = Base;                                                                      \
  const ::p2::TClassInfo& GetClassInfo() const override { return ::p2::ClassInfoOf<Class>(); } \
  bool IsAssignableFrom(const ::p2::TRTTIPersistent& source) const override {                  \
    return dynamic_cast<const Class*>(&source) != nullptr;                                     \
  }                                                                                            \
  static void DefineProperties(::p2::TClassBuilder& b);

}  // namespace p2
