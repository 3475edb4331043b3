/*
 * Parses alias text into objects, frame values and raw sub-section lines, and writes it back in
 * the same bracketed key=value form. Each load clears the list first, and writing renumbers
 * objects and sections by their position.
 */
#include "music/AliasList.h"

#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"

namespace p2 {

void TAliasFrameItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Frame", &TAliasFrameItem::Frame);
}

void TAliasFrameList::LoadFromValue(const std::string& text) {
  Clear();
  for (const std::string& piece : Split(text, ',')) {
    const std::string value = Trim(piece);
    // Pieces that are not whole numbers read as 0 and are kept, so "10,x,30" gives the three
    // values 10, 0 and 30.
    if (!value.empty()) AddNew()->Frame = StrToIntDef(value, 0);
  }
}

std::string TAliasFrameList::SaveToValue() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(Items(i)->Frame);
  }
  return text;
}

int32_t TAliasFrameList::GetStartFrame() const { return Count() == 0 ? 0 : Items(0)->Frame; }

void TAliasSectionItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.StringProperty("ParamStr", &TAliasSectionItem::GetParamStr, &TAliasSectionItem::SetParamStr);
}

std::string TAliasSectionItem::GetParamStr() const { return JoinLinesCrLf(Params); }

void TAliasSectionItem::SetParamStr(const std::string& text) { Params = SplitLines(text); }

void TALiasItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Layer", &TALiasItem::Layer);
  b.Integer("Group", &TALiasItem::Group);
  b.StringProperty("FrameStr", &TALiasItem::GetFrameStr, &TALiasItem::SetFrameStr);
  b.StringProperty("SectionStr", &TALiasItem::GetSectionStr, &TALiasItem::SetSectionStr);
}

void TALiasList::LoadFromAlias(const std::string& fileName) {
  Clear();
  std::error_code error;
  const fs::path file = PathFromUtf8(fileName);
  // A path that is not a regular file, or an error while checking it, leaves the list empty.
  if (!fs::is_regular_file(file, error)) return;
  LoadFromText(LoadTextAutoEncoding(file));
}

namespace {

// Any bracket name without a dot starts an object, such as "[0]"; "[0.1]" is a sub-section.
bool IsObjectHeader(const std::string& name) { return SameText(name, "Object") || name.find('.') == std::string::npos; }

}  // namespace

void TALiasList::LoadFromText(const std::string& text) {
  Clear();
  TALiasItem* object = nullptr;
  TAliasSectionItem* section = nullptr;
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      if (IsObjectHeader(name)) {
        object = AddNew();
        section = nullptr;
      } else {
        // A sub-section before any object has nowhere to go: section stays null and, with object
        // also null, its lines are skipped below.
        section = object ? object->Sections.AddNew() : nullptr;
      }
      continue;
    }
    if (!object) continue;
    if (section) {
      // The untrimmed line is kept so the section is written back exactly as it was read.
      section->Params.push_back(raw);
      continue;
    }
    const size_t eq = line.find('=');
    // Keys are compared trimmed and lowercased, so "Layer = 3" sets the layer. A line without '='
    // gets an empty key and falls to the last branch.
    const std::string key = eq == std::string::npos ? "" : LowerAscii(Trim(line.substr(0, eq)));
    const std::string value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    if (key == "layer") {
      object->Layer = StrToIntDef(value, 0);
    } else if (key == "group") {
      object->Group = StrToIntDef(value, 0);
    } else if (key == "frame") {
      object->Frames.LoadFromValue(value);
    } else {
      // An unknown object-level line is kept as a section of its own.
      object->Sections.AddNew()->Params.push_back(raw);
    }
  }
}

void TALiasList::SaveToStrings(TStrings& strings) const {
  strings.clear();
  for (int n = 0; n < Count(); ++n) {
    const TALiasItem& object = *Items(n);
    // Objects are numbered by position, not by the numbers they were read with, so "[5]" followed
    // by "[9]" are written as "[0]" and "[1]".
    strings.push_back("[" + std::to_string(n) + "]");
    strings.push_back("layer=" + std::to_string(object.Layer));
    if (object.Frames.Count() > 0) strings.push_back("frame=" + object.Frames.SaveToValue());
    if (object.Group != 0) strings.push_back("group=" + std::to_string(object.Group));
    for (int k = 0; k < object.Sections.Count(); ++k) {
      // Sections follow their object as "[n.k]", with k counting from 0. A kept object-level line
      // is therefore written under a section header of its own.
      strings.push_back("[" + std::to_string(n) + "." + std::to_string(k) + "]");
      for (const std::string& param : object.Sections.Items(k)->Params) strings.push_back(param);
    }
  }
}

std::string TALiasList::SaveToText() const {
  TStrings lines;
  SaveToStrings(lines);
  return JoinLinesCrLf(lines);
}

}  // namespace p2
