/*
 * Holds the alias objects and their effect filters as persistent items, a registry that makes
 * objects and filters from kind names, and the shared writer that turns its objects into alias
 * text. Each object writes its header lines, then the sections of its kind, then its filters in
 * the order added. The writer renders all objects into a copy of its string list and keeps the
 * copy only if every object succeeds, then returns the text or writes it to its file.
 */
#include "editor/AliasManager.h"

#include <stdexcept>

#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

namespace p2 {

// --- positions and filters ---

void TAliasManagerPositionItem::DefineProperties(TClassBuilder& b) {
  // Base properties are defined first, then the key frame.
  inherited::DefineProperties(b);
  b.Integer("Frame", &TAliasManagerPositionItem::Frame);
}

TAliasManagerPositionItem* TAliasManagerPositionList::GetPositions(int index) const { return CheckedItems(index); }

void TAliasManagerFilterItem::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

// The base filter writes only a new section header; the keys follow from the descendant.
void TAliasManagerFilterItem::SaveToAlias(TAliasStringList& strings) const { strings.AddSectionFilter(); }

// --- objects ---

void TAliasManagerObjectItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Layer", &TAliasManagerObjectItem::Layer);
  b.Integer("FrameStart", &TAliasManagerObjectItem::FrameStart);
  b.Integer("FrameEnd", &TAliasManagerObjectItem::FrameEnd);
  // FrameLength is not stored: reading gives FrameEnd minus FrameStart and writing moves FrameEnd,
  // so with FrameStart 30 a length of 80 gives FrameEnd 110.
  b.IntegerProperty("FrameLength", &TAliasManagerObjectItem::GetFrameLength, &TAliasManagerObjectItem::SetFrameLength);
  b.Integer("Group", &TAliasManagerObjectItem::Group);
  b.StringProperty("PositionStr", &TAliasManagerObjectItem::GetPositionStr, &TAliasManagerObjectItem::SetPositionStr);
}

std::string TAliasManagerObjectItem::GetPositionStr() const { return FPositions.SerializeToText(); }

void TAliasManagerObjectItem::SetPositionStr(const std::string& text) { FPositions.DeserializeFromText(text); }

// Frames are appended in call order and are written in that order between the start and end
// frames.
void TAliasManagerObjectItem::AddPosition(int32_t frame) { FPositions.AddNew()->Frame = frame; }

void TAliasManagerObjectItem::SaveToAlias(TAliasStringList& strings) const {
  strings.AddObject(*this);
  SaveSectionsToAlias(strings);
  // Filters come after the kind's own sections, so their section numbers continue from those.
  for (const auto& filter : FFilters) filter->SaveToAlias(strings);
}

TAliasManagerFilterItem* TAliasManagerObjectItem::Add(std::string_view kind) {
  auto filter = AliasKinds().CreateFilter(kind);
  // An unknown kind leaves the filter list unchanged.
  if (!filter) return nullptr;
  FFilters.push_back(std::move(filter));
  return FFilters.back().get();
}

// --- kind registry ---

void TAliasKindRegistry::RegisterObjectKind(std::string_view kind, TObjectFactory factory) {
  FObjects.insert_or_assign(std::string(kind), std::move(factory));
}

void TAliasKindRegistry::RegisterFilterKind(std::string_view kind, TFilterFactory factory) {
  FFilters.insert_or_assign(std::string(kind), std::move(factory));
}

std::unique_ptr<TAliasManagerObjectItem> TAliasKindRegistry::CreateObject(std::string_view kind) const {
  // The map's transparent comparator lets the string_view be looked up without building a
  // std::string.
  const auto it = FObjects.find(kind);
  return it == FObjects.end() ? nullptr : it->second();
}

std::unique_ptr<TAliasManagerFilterItem> TAliasKindRegistry::CreateFilter(std::string_view kind) const {
  const auto it = FFilters.find(kind);
  return it == FFilters.end() ? nullptr : it->second();
}

TAliasKindRegistry& AliasKinds() {
  // A function-local static is built on first call, so registrations made from other start-up code
  // never meet an uninitialised map.
  static TAliasKindRegistry registry;
  return registry;
}

// --- the writer ---

TAliasManager::TAliasManager() {
  SetAppFolderRoot("Pelmora2");
  FileName = GetAppFolder("Temp") + "Temp.object";
}

void TAliasManager::Clear() {
  // FStrings.Clear resets the section numbering but keeps the object name, which callers set on
  // their own.
  FObjects.clear();
  FStrings.Clear();
}

TAliasManagerObjectItem* TAliasManager::AddKind(std::string_view kind) {
  auto object = AliasKinds().CreateObject(kind);
  // Unlike filter creation, an unknown object kind is an error rather than nullptr.
  if (!object) throw std::logic_error("Alias object kind not registered: " + std::string(kind));
  FObjects.push_back(std::move(object));
  return FObjects.back().get();
}

void TAliasManager::WriteObjects() {
  // All or nothing: a refused value leaves the text as it was.
  TAliasStringList next = FStrings;
  // An exception from any object, such as a value with a line break, discards next and leaves
  // FStrings and its numbering untouched.
  for (const auto& object : FObjects) object->SaveToAlias(next);
  FStrings = std::move(next);
}

void TAliasManager::SaveToAlias() {
  WriteObjects();
  // The Temp folder may have been removed since start-up.
  std::error_code error;
  // A failure to create the folder is ignored here; the file write that follows meets it.
  fs::create_directories(PathFromUtf8(FileName).parent_path(), error);
  FStrings.SaveToFile(PathFromUtf8(FileName));
}

std::string TAliasManager::SaveToText() {
  WriteObjects();
  // Gives the same text the file would hold, without touching the disk.
  return FStrings.SaveToText();
}

TAliasManager& AliasManager() {
  static TAliasManager manager;
  return manager;
}

}  // namespace p2
