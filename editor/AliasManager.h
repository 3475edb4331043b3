#pragma once
// The alias writer: alias objects with their effect sections, the registry of
// object and filter kinds, and the process-wide writer that collects objects
// and saves them as Temp/Temp.object in the data folder or returns the text.
//
// Callers: ObjectName empty, Clear, add objects and set their fields, then
// SaveToAlias (and use FileName) or SaveToText. Saving does not clear: a second
// save appends the objects again with further numbers.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "editor/AliasManagerStringList.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

// An intermediate key frame of an object.
class TAliasManagerPositionItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAliasManagerPositionItem, TRTTIPersistentIni)
  int32_t Frame = 0;
};

class TAliasManagerPositionList : public TRTTIPersistentIniList<TAliasManagerPositionItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TAliasManagerPositionItem* GetPositions(int index) const;
};

// An extra effect section of an object; descendants call SaveToAlias first and then add their keys.
class TAliasManagerFilterItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAliasManagerFilterItem, TRTTIPersistentIni)
  virtual void SaveToAlias(TAliasStringList& strings) const;
};

inline int32_t SaturatedFrame(int64_t frame) {
  return static_cast<int32_t>(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX));
}

// One alias object: its layer and frames, then the sections of its kind, then its filters.
class TAliasManagerObjectItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAliasManagerObjectItem, TRTTIPersistentIni)

  int32_t Layer = 2;
  int32_t FrameStart = 30;
  int32_t FrameEnd = 110;
  int32_t Group = 0;
  TAliasManagerPositionList FPositions;
  std::vector<std::unique_ptr<TAliasManagerFilterItem>> FFilters;

  // Both saturate at the ends of the frame range.
  int32_t GetFrameLength() const { return SaturatedFrame(int64_t{FrameEnd} - FrameStart); }
  void SetFrameLength(int32_t length) { FrameEnd = SaturatedFrame(int64_t{FrameStart} + length); }
  // The positions as item-list text; setting it reloads them.
  std::string GetPositionStr() const;
  void SetPositionStr(const std::string& text);
  // Appends an intermediate key frame.
  void AddPosition(int32_t frame);

  virtual void SaveSectionsToAlias(TAliasStringList& strings) const = 0;
  virtual void SaveToAlias(TAliasStringList& strings) const;
  // Creates and appends the filter of a registered kind name (exact case);
  // nullptr for an unknown name.
  TAliasManagerFilterItem* Add(std::string_view kind);
};

// Kind names of the character objects, registered at start-up.
inline constexpr std::string_view kAliasKindPsd = "PSD";
inline constexpr std::string_view kAliasKindDress = "Dress";
inline constexpr std::string_view kAliasKindFace = "Face";

// Object and filter kinds that live above the editor layer (the character
// objects and filters) are registered here at start-up, so they can be made
// from their kind names:
//   AliasKinds().RegisterObject<TAliasManagerObjectPsd>("PSD");
//   AliasKinds().RegisterFilter<TAliasManagerFilterFace>("Face");
// Registering a name again replaces its factory.
class TAliasKindRegistry {
 public:
  using TObjectFactory = std::function<std::unique_ptr<TAliasManagerObjectItem>()>;
  using TFilterFactory = std::function<std::unique_ptr<TAliasManagerFilterItem>()>;

  void RegisterObjectKind(std::string_view kind, TObjectFactory factory);
  void RegisterFilterKind(std::string_view kind, TFilterFactory factory);
  template <class T>
  void RegisterObject(std::string_view kind) {
    RegisterObjectKind(kind, [] { return std::make_unique<T>(); });
  }
  template <class T>
  void RegisterFilter(std::string_view kind) {
    RegisterFilterKind(kind, [] { return std::make_unique<T>(); });
  }

  // nullptr for a name not registered (names compare exactly).
  std::unique_ptr<TAliasManagerObjectItem> CreateObject(std::string_view kind) const;
  std::unique_ptr<TAliasManagerFilterItem> CreateFilter(std::string_view kind) const;

 private:
  std::map<std::string, TObjectFactory, std::less<>> FObjects;
  std::map<std::string, TFilterFactory, std::less<>> FFilters;
};

// The process-wide kind registry.
TAliasKindRegistry& AliasKinds();

class TAliasManager {
 public:
  // Fixes the data folder "Pelmora2" and creates its Temp folder.
  TAliasManager();

  std::vector<std::unique_ptr<TAliasManagerObjectItem>> FObjects;
  TAliasStringList FStrings;
  std::string FileName;  // <data folder>/Temp/Temp.object

  const std::string& GetObjectName() const { return FStrings.FObjectName; }
  void SetObjectName(const std::string& name) { FStrings.FObjectName = name; }

  void Clear();

  // Appends a new object of kind T (any object kind, wherever it lives).
  template <class T>
  T* Add() {
    static_assert(std::is_base_of_v<TAliasManagerObjectItem, T>);
    auto object = std::make_unique<T>();
    T* result = object.get();
    FObjects.push_back(std::move(object));
    return result;
  }
  // A registered kind by name; std::logic_error when it was never registered.
  TAliasManagerObjectItem* AddKind(std::string_view kind);

  // Writes every object into the text and saves it to FileName (throws
  // std::runtime_error when it cannot be written).
  void SaveToAlias();
  std::string SaveToText();

 private:
  void WriteObjects();
};

// The process-wide writer shared by every tool, created on first use.
TAliasManager& AliasManager();

}  // namespace p2
