#pragma once
// An in-memory model of alias text: objects with their layer, group, frame
// values and sub-sections kept as raw lines. Read from an alias file saved by
// the editor and written back as text the editor creates objects from.

#include <cstdint>
#include <string>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TAliasFrameItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAliasFrameItem, TRTTIPersistentIni)
  int32_t Frame = 0;
};

// The values of an object's "frame" key.
class TAliasFrameList : public TRTTIPersistentIniList<TAliasFrameItem> {
 public:
  // Throws std::out_of_range outside the list.
  TAliasFrameItem* GetPositions(int index) const { return CheckedItems(index); }
  // Comma-separated values; blank pieces are skipped, others that are not
  // whole numbers read as 0.
  void LoadFromValue(const std::string& text);
  std::string SaveToValue() const;
  // The first value, 0 for an empty list.
  int32_t GetStartFrame() const;
};

// One sub-section of an object: its lines as read.
class TAliasSectionItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAliasSectionItem, TRTTIPersistentIni)
  TStrings Params;
  std::string GetParamStr() const;
  void SetParamStr(const std::string& text);
};

class TAliasSectionList : public TRTTIPersistentIniList<TAliasSectionItem> {
 public:
  TAliasSectionItem* GetSections(int index) const { return CheckedItems(index); }
};

// One object of an alias text. Assigning copies layer, group, frame values
// and every section.
class TALiasItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TALiasItem, TRTTIPersistentIni)
  int32_t Layer = 0;
  int32_t Group = 0;
  TAliasFrameList Frames;
  TAliasSectionList Sections;

  std::string GetFrameStr() const { return Frames.SerializeToText(); }
  void SetFrameStr(const std::string& text) { Frames.DeserializeFromText(text); }
  std::string GetSectionStr() const { return Sections.SerializeToText(); }
  void SetSectionStr(const std::string& text) { Sections.DeserializeFromText(text); }
};

class TALiasList : public TRTTIPersistentIniList<TALiasItem> {
 public:
  TALiasItem* GetAlias(int index) const { return CheckedItems(index); }
  // Replaces the list with the objects of an alias file (any encoding the
  // editor writes); a missing file gives an empty list.
  void LoadFromAlias(const std::string& fileName);
  void LoadFromText(const std::string& text);
  // "[n]", "layer=", "frame=" (when there are values), "group=" (when not
  // 0), then each section as "[n.k]" and its lines.
  void SaveToStrings(TStrings& strings) const;
  std::string SaveToText() const;
};

}  // namespace p2
