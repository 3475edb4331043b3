/*
 * Accumulates alias lines: AddObject opens an object section and writes its layer, frame and group
 * lines, and AddSectionFilter opens the numbered effect sections that follow. Section numbers come
 * from FIndexObject and FIndexFilter, which only Clear resets, and every key=value line passes a
 * single-line check.
 */
#include "editor/AliasManagerStringList.h"

#include <stdexcept>

#include "editor/AliasManager.h"
#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

void CheckSingleLine(std::string_view key, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("エイリアスの値に改行は使えません: " + std::string(key));
}

}  // namespace

void TAliasStringList::Clear() {
  FStrings.clear();
  // Starting at -1 makes the first object [0]; FObjectName is kept.
  FIndexObject = -1;
  FIndexFilter = 0;
}

void TAliasStringList::AddSectionObject() {
  CheckSingleLine("ObjectName", FObjectName);
  ++FIndexObject;
  FIndexFilter = 0;
  // A fresh object restarts its effect numbers at 0, so its sections read [0.0], [0.1] or, with a
  // name, [Name.0].
  FStrings.push_back(FObjectName.empty() ? "[" + std::to_string(FIndexObject) + "]" : "[" + FObjectName + "]");
}

void TAliasStringList::AddSectionFilter() {
  const std::string owner = FObjectName.empty() ? std::to_string(FIndexObject) : FObjectName;
  FStrings.push_back("[" + owner + "." + std::to_string(FIndexFilter) + "]");
  ++FIndexFilter;
}

void TAliasStringList::AddKeyValue(std::string_view key, std::string_view value) {
  // The key is checked as well, under its own name in the message.
  CheckSingleLine(key, key);
  CheckSingleLine(key, value);
  FStrings.push_back(std::string(key) + "=" + std::string(value));
}

void TAliasStringList::AddKeyValue(std::string_view key, int64_t value) { AddKeyValue(key, std::to_string(value)); }

void TAliasStringList::AddKeyFloat(std::string_view key, double value, int digits) {
  AddKeyValue(key, FormatFixed(value, digits));
}

void TAliasStringList::AddLayer(int32_t layer) {
  if (FObjectName.empty()) AddKeyValue("layer", layer);
}

void TAliasStringList::AddFrame(const TAliasManagerObjectItem& object) {
  if (!FObjectName.empty()) return;
  std::string frames = std::to_string(object.FrameStart);
  // FrameStart 30, positions 50 and 70 and FrameEnd 110 give frame=30,50,70,110.
  for (const auto& position : object.FPositions) frames += "," + std::to_string(position->Frame);
  frames += "," + std::to_string(object.FrameEnd);
  AddKeyValue("frame", frames);
}

void TAliasStringList::AddGroup(int32_t group) {
  // Group 0 writes no line.
  if (group != 0) AddKeyValue("group", group);
}

void TAliasStringList::AddObject(const TAliasManagerObjectItem& object) {
  AddSectionObject();
  AddLayer(object.Layer);
  AddFrame(object);
  AddGroup(object.Group);
}

void TAliasStringList::SaveToFile(const std::filesystem::path& file) const { WriteFileAtomic(file, SaveToText()); }

std::string TAliasStringList::SaveToText() const { return JoinLinesCrLf(FStrings); }

}  // namespace p2
