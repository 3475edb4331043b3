#pragma once
// Elements and parts of a character's face: an element (mouth, eyes, ...) is
// a group whose alternative parts are "*" layers or groups. They are found
// from the "!" and "*" signs of the layer paths and kept in the character's
// element file.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TPSDImage;
class TPsdFileLayer;

class TPSDElementPart : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TPSDElementPart, TRTTIPersistentIni)

  std::string FName;
  std::string FCaption;
  std::string FLayerName;
  int32_t FLayerIndex = 0;
  // The position of the layer's pair in the list's FStrings; 0 names no part.
  int32_t FElementPartIndex = 0;

  std::string GetCaption() const { return FCaption.empty() ? FName : FCaption; }
  void SetCaption(const std::string& value) { FCaption = value; }
};

class TPSDElementParts : public TRTTIPersistentIniList<TPSDElementPart> {
 public:
  // First part whose name equals ignoring ASCII case; -1 when none.
  int IndexOfName(const std::string& name) const;
  bool ExistsName(const std::string& name) const { return IndexOfName(name) >= 0; }
};

class TPSDElementItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TPSDElementItem, TRTTIPersistentIni)

  std::string FName;
  std::string FCaption;

  std::string GetCaption() const { return FCaption.empty() ? FName : FCaption; }
  void SetCaption(const std::string& value) { FCaption = value; }
  // The parts list as text.
  std::string GetPartsStr() const { return FParts.SerializeToText(); }
  void SetPartsStr(const std::string& value) { FParts.DeserializeFromText(value); }
  TPSDElementParts& Parts() { return FParts; }
  const TPSDElementParts& Parts() const { return FParts; }
  // Every part has a non-zero ElementPartIndex.
  bool IsElementPartEnable() const;

 private:
  TPSDElementParts FParts;
};

class TPSDElementList : public TRTTIPersistentIniList<TPSDElementItem> {
 public:
  // (layer path, layer) of every tree node with a layer, root first.
  std::vector<std::pair<std::string, TPsdFileLayer*>> FStrings;

  const std::string& FileName() const { return Filename; }
  void SetFileName(const std::string& value) { Filename = value; }

  // Appends the elements and parts found in the picture's layer paths; false
  // for a missing picture or when no part was found.
  bool ParseFromPSD(TPSDImage* image);
  // The element and part names of the part numbered `index`; false (both
  // empty) when no part has that number.
  bool IndexToElementPartName(int index, std::string& element, std::string& part) const;
  bool IsEnableData() const { return Count() > 0; }
  bool IsElementPartEnable() const;

  // The element file: one section per element, each holding a nested section
  // file ("root" with Name and Caption, then one section per part).
  void SaveToFile() const override;
  // Empties the list; a missing file leaves it empty. Throws
  // std::runtime_error for a file that is not UTF-8.
  void LoadFromFile() override;
};

}  // namespace p2
