/*
 * Stores a character's set-ups. Each set-up writes its own properties and its five settings
 * objects as brace-bracketed sections inside one block of lines, and the list stacks those blocks
 * under numbered sections in one file. A set-up can also have a file of its own, which leaves out
 * the costume on both save and load. Loading reads only the sections that are present, and the
 * list appends to what it holds.
 */
#include "character/CharaPSDList.h"

#include <stdexcept>
#include <system_error>

#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"

namespace p2 {

// --- costume ---

TCharaPSDDressItem::TCharaPSDDressItem() {
  FAviEffect = "服装設定@Pelmora2_Script";
  BindStr("服装", "LayerStr");
}

void TCharaPSDDressItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("LayerStr", &TCharaPSDDressItem::LayerStr);
}

// --- one set-up ---

void TCharaPSDItem::Assign(const TRTTIPersistent& source) {
  // Published properties are copied first from any source; the cast then limits the rest to
  // set-ups and skips self-assignment.
  ThumbnailScaleItem::Assign(source);
  const auto* other = dynamic_cast<const TCharaPSDItem*>(&source);
  if (!other || other == this) return;
  FBase.Assign(other->FBase);
  FEyeSyncBlink.Assign(other->FEyeSyncBlink);
  FLipSyncTalk.Assign(other->FLipSyncTalk);
  FLipSyncSong.Assign(other->FLipSyncSong);
  FDress.Assign(other->FDress);
}

namespace {

TStrings ObjectLines(const TRTTIPersistent& object) {
  TStrings lines;
  SerializeObjectToStrings(object, lines);
  return lines;
}

TSectionFileManager InnerSections() {
  TSectionFileManager sections;
  // Braces distinguish these inner sections from the list file's numbered square-bracketed ones,
  // so a whole set-up can sit inside one numbered section.
  sections.SetBrackets("{", "}");
  return sections;
}

void ReadSection(TSectionFileManager& sections, const char* name, TRTTIPersistent& object) {
  if (const TStrings* lines = sections.GetSection(name)) DeserializeObjectFromStrings(object, *lines);
}

}  // namespace

void TCharaPSDItem::SaveSections(TStrings& lines, bool withDress) const {
  TSectionFileManager sections = InnerSections();
  sections.AddSection("Root", ObjectLines(*this));
  sections.AddSection("Base", ObjectLines(FBase));
  sections.AddSection("EyeSyncBlink", ObjectLines(FEyeSyncBlink));
  sections.AddSection("LipSyncTalk", ObjectLines(FLipSyncTalk));
  sections.AddSection("LipSyncSong", ObjectLines(FLipSyncSong));
  if (withDress) sections.AddSection("Dress", ObjectLines(FDress));
  // The lines are cleared first because TCharaPSDList::SaveToFile reuses one buffer for every
  // set-up.
  lines.clear();
  sections.SaveToStrings(lines);
}

void TCharaPSDItem::SaveToStrings(TStrings& lines) const { SaveSections(lines, true); }

void TCharaPSDItem::LoadSections(const TStrings& lines, bool withDress) {
  TSectionFileManager sections = InnerSections();
  sections.LoadFromStrings(lines);
  ReadSection(sections, "Root", *this);
  ReadSection(sections, "Base", FBase);
  ReadSection(sections, "EyeSyncBlink", FEyeSyncBlink);
  ReadSection(sections, "LipSyncTalk", FLipSyncTalk);
  ReadSection(sections, "LipSyncSong", FLipSyncSong);
  if (withDress) ReadSection(sections, "Dress", FDress);
}

void TCharaPSDItem::LoadFromStrings(const TStrings& lines) { LoadSections(lines, true); }

bool TCharaPSDItem::SaveToFile() {
  FUnread.CheckSave(PathFromUtf8(Filename));
  TStrings lines;
  SaveSections(lines, false);
  SaveLinesUtf8(PathFromUtf8(Filename), lines);
  return true;
}

bool TCharaPSDItem::LoadFromFile() {
  const fs::path file = PathFromUtf8(Filename);
  bool found = false;
  FUnread.Load(file, [&] {
    TStrings lines;
    // When the text cannot be loaded, nothing is read and false is returned.
    found = TryLoadText(lines, file);
    // The costume is not part of this file, so it stays as it is.
    if (found) LoadSections(lines, false);
  });
  return found;
}

// --- the list ---

TCharaPSDItem* TCharaPSDList::GetPSDs(int index) const { return CheckedItems(index); }

void TCharaPSDList::LoadFromFile() {
  const fs::path file = PathFromUtf8(Filename);
  FUnread.Load(file, [&] {
    TSectionFileManager sections;
    sections.LoadFromFile(file);
    // Each numbered section becomes a new set-up read with LoadFromStrings, so its Dress section
    // is read too.
    ForEachNumberedSection(sections, [&](const TStrings& lines) { AddNew()->LoadFromStrings(lines); });
  });
}

void TCharaPSDList::SaveToFile() const {
  FUnread.CheckSave(PathFromUtf8(Filename));
  TSectionFileManager sections;
  TStrings lines;
  // Sections are named by index, so loading them back in order keeps the list order.
  for (int i = 0; i < Count(); ++i) {
    Items(i)->SaveToStrings(lines);
    sections.AddSection(std::to_string(i), lines);
  }
  sections.SaveToFile(PathFromUtf8(Filename));
}

}  // namespace p2
