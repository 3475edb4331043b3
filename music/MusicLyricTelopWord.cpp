/*
 * Defines the persistent properties, layout and timing of caption words and groups, and their text
 * serialisation. A group has three word lists: characters, reading characters and note spans.
 * Timing flows from note spans into the group's span and then onto its characters, either one note
 * per character or spread evenly. Word lists save as numbered "<k>" sections; groups save as
 * numbered "(Base_j)", "(Lyric_j)", "(Rubi_j)" and "(Sync_j)" sections that are nested inside the
 * group list's text.
 */
#include "music/MusicLyricTelopWord.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/SectionFileManager.h"
#include "music/MusicLyricTelopSections.h"

namespace p2 {
namespace {

// Writes the header line, then the section's lines unchanged.
void AppendSection(TStrings& dest, const std::string& header, const TStrings& lines) {
  dest.push_back(header);
  dest.insert(dest.end(), lines.begin(), lines.end());
}

}  // namespace

// --- word ---

void TMusicLyricTelopWordItem::DefineProperties(TClassBuilder& b) {
  // These names are the keys written and read in each word's section.
  inherited::DefineProperties(b);
  b.String("Text", &TMusicLyricTelopWordItem::Text);
  b.Float("StartSec", &TMusicLyricTelopWordItem::StartSec);
  b.Float("EndSec", &TMusicLyricTelopWordItem::EndSec);
  b.Integer("LineIndex", &TMusicLyricTelopWordItem::LineIndex);
  b.Integer("GroupIndex", &TMusicLyricTelopWordItem::GroupIndex);
  b.Integer("WordIndex", &TMusicLyricTelopWordItem::WordIndex);
  b.Integer("IndexInGroup", &TMusicLyricTelopWordItem::IndexInGroup);
  b.Boolean("IsRubi", &TMusicLyricTelopWordItem::IsRubi);
  b.Integer("X", &TMusicLyricTelopWordItem::X);
  b.Integer("Y", &TMusicLyricTelopWordItem::Y);
  b.Integer("Width", &TMusicLyricTelopWordItem::Width);
  b.Integer("Height", &TMusicLyricTelopWordItem::Height);
  b.Integer("StyleIndex", &TMusicLyricTelopWordItem::StyleIndex);
}

void TMusicLyricTelopWordItem::LayoutAndRender() {
  // Nothing is drawn for a sync slot or note, since their Text is empty, nor before the document's
  // styles are attached.
  if (Text.empty() || !Styles) return;
  // Adding a default style guarantees that StyleOrFirst has a style to return.
  if (Styles->Count() == 0) Styles->AddNew();
  TMusicLyricTelopConfigStyle* style = Styles->StyleOrFirst(StyleIndex);
  if (IsRubi) {
    BitmapBefore = style->DrawRubiToBitmap(Text, baBefore);
    BitmapAfter = style->DrawRubiToBitmap(Text, baAfter);
  } else {
    BitmapBefore = style->DrawLyricToBitmap(Text, baBefore);
    BitmapAfter = style->DrawLyricToBitmap(Text, baAfter);
  }
  // A missing bitmap counts as 0 wide and 0 high.
  const auto width = [](const auto& b) { return b ? b->Width() : 0; };
  const auto height = [](const auto& b) { return b ? b->Height() : 0; };
  // The larger of the two colours' sizes is kept, so either bitmap fits the word's box.
  Width = std::max(width(BitmapBefore), width(BitmapAfter));
  Height = std::max(height(BitmapBefore), height(BitmapAfter));
}

void TMusicLyricTelopWordItem::Sanitize() {
  StartSec = ClampLyricTelopSec(StartSec);
  EndSec = ClampLyricTelopSec(EndSec);
  X = ClampLyricTelopInt(X, kLyricTelopMaxCoord);
  Y = ClampLyricTelopInt(Y, kLyricTelopMaxCoord);
  Width = std::clamp(Width, 0, kLyricTelopMaxCoord);
  Height = std::clamp(Height, 0, kLyricTelopMaxCoord);
}

TMusicLyricTelopWordItem* TMusicLyricTelopWordList::GetWords(int index) const {
  CheckListIndex(index, Count());
  return Items(index);
}

void TMusicLyricTelopWordList::LoadFromStrings(const TStrings& src) {
  // Loading replaces the whole list rather than appending to it.
  Clear();
  TSectionFileManager sections;
  LoadLyricTelopSections(sections, "<", ">", src);
  LoadNumberedLyricTelopItems(*this, TLyricTelopSectionIndex(sections), "");
}

void TMusicLyricTelopWordList::SaveToStrings(TStrings& dest) const {
  for (int k = 0; k < Count(); ++k) {
    // Numbering starts at 0 and has no gaps, matching what LoadFromStrings expects.
    dest.push_back("<" + std::to_string(k) + ">");
    WriteLyricTelopProps(*Items(k), dest);
  }
}

// --- group ---

void TMusicLyricTelopGroupItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Float("StartSec", &TMusicLyricTelopGroupItem::StartSec);
  b.Float("EndSec", &TMusicLyricTelopGroupItem::EndSec);
  b.Integer("LyricGroupIndex", &TMusicLyricTelopGroupItem::LyricGroupIndex);
  b.Integer("StartSyncIndex", &TMusicLyricTelopGroupItem::StartSyncIndex);
  b.Integer("EndSyncIndex", &TMusicLyricTelopGroupItem::EndSyncIndex);
  b.Integer("SyncScale", &TMusicLyricTelopGroupItem::SyncScale);
  b.Boolean("Synced", &TMusicLyricTelopGroupItem::Synced);
}

std::string TMusicLyricTelopGroupItem::Lyric() const {
  std::string text;
  for (const auto& word : Lyrics) text += word->Text;
  return text;
}

void TMusicLyricTelopGroupItem::AddSyncNote(double noteStart, double noteEnd) {
  // Marks the group as synced; the note's times are stored exactly as given.
  Synced = true;
  TMusicLyricTelopWordItem* note = Syncs.AddNew();
  note->StartSec = noteStart;
  note->EndSec = noteEnd;
}

void SpreadSpan(TMusicLyricTelopWordList& words, double startSec, double endSec) {
  const int n = words.Count();
  if (n == 0) return;
  // With 4 words over 1.0 to 2.0 s, d is 0.25, so word 2 gets 1.5 to 1.75 s.
  const double d = (endSec - startSec) / n;
  for (int k = 0; k < n; ++k) {
    words[k]->StartSec = startSec + k * d;
    words[k]->EndSec = startSec + (k + 1) * d;
  }
}

void TMusicLyricTelopGroupItem::UpdateTime() {
  // Without characters the group is left as it is, and its reading is not retimed either.
  if (Lyrics.Count() == 0) return;
  SpreadSpan(Lyrics, StartSec, EndSec);
  SpreadSpan(Rubis, StartSec, EndSec);
}

namespace {

void ApplyNotes(TMusicLyricTelopGroupItem& group, TMusicLyricTelopWordList& words) {
  if (words.Count() == 0 || group.Syncs.Count() == 0) return;
  // The group's span always becomes the first note's start to the last note's end, even when the
  // words are then left untouched.
  group.StartSec = group.Syncs[0]->StartSec;
  group.EndSec = group.Syncs[group.Syncs.Count() - 1]->EndSec;
  // With one note per word, each word takes its note's times. Otherwise the span is spread evenly:
  // notes 0.0–0.5, 0.5–1.0 and 1.0–1.2 over 2 words give 0.0–0.6 and 0.6–1.2.
  if (group.Syncs.Count() == words.Count()) {
    for (int k = 0; k < words.Count(); ++k) {
      words[k]->StartSec = group.Syncs[k]->StartSec;
      words[k]->EndSec = group.Syncs[k]->EndSec;
    }
  } else if (group.EndSec > group.StartSec) {
    SpreadSpan(words, group.StartSec, group.EndSec);
  }
}

}  // namespace

void TMusicLyricTelopGroupItem::ApplySyncToLyricTiming() { ApplyNotes(*this, Lyrics); }
void TMusicLyricTelopGroupItem::ApplySyncToRubiTiming() { ApplyNotes(*this, Rubis); }

void TMusicLyricTelopGroupItem::Sanitize() {
  StartSec = ClampLyricTelopSec(StartSec);
  EndSec = ClampLyricTelopSec(EndSec);
  SyncScale = ClampLyricTelopInt(SyncScale, kLyricTelopMaxScale);
}

TMusicLyricTelopGroupItem* TMusicLyricTelopGroupList::GetGroups(int index) const {
  CheckListIndex(index, Count());
  return Items(index);
}

void TMusicLyricTelopGroupList::LoadFromStrings(const TStrings& src) {
  Clear();
  TSectionFileManager sections;
  LoadLyricTelopSections(sections, "(", ")", src);
  const TLyricTelopSectionIndex index(sections);
  // At most kMaxNumberedSections groups are read; reading stops at the first j without a "Lyric_j"
  // section.
  for (int j = 0; j < kMaxNumberedSections; ++j) {
    const std::string n = std::to_string(j);
    const TStrings* lyric = index.Find("Lyric_" + n);
    if (!lyric) break;
    TMusicLyricTelopGroupItem* group = AddNew();
    group->Lyrics.LoadFromStrings(*lyric);
    // A group keeps what was read before a missing section; reading stops there.
    const TStrings* rubi = index.Find("Rubi_" + n);
    if (!rubi) break;
    group->Rubis.LoadFromStrings(*rubi);
    const TStrings* sync = index.Find("Sync_" + n);
    if (!sync) break;
    group->Syncs.LoadFromStrings(*sync);
    const TStrings* base = index.Find("Base_" + n);
    if (!base) break;
    // The group's own properties are read last, and only a group that reached this point is
    // sanitised.
    ReadLyricTelopProps(*group, *base);
    group->Sanitize();
  }
}

void TMusicLyricTelopGroupList::SaveToStrings(TStrings& dest) const {
  for (int j = 0; j < Count(); ++j) {
    const TMusicLyricTelopGroupItem& group = *Items(j);
    const std::string n = std::to_string(j);
    TStrings lines;
    WriteLyricTelopProps(group, lines);
    // Each group writes its Base, Lyric, Rubi and Sync sections under the same number j.
    AppendSection(dest, "(Base_" + n + ")", lines);
    lines.clear();
    group.Lyrics.SaveToStrings(lines);
    AppendSection(dest, "(Lyric_" + n + ")", lines);
    lines.clear();
    group.Rubis.SaveToStrings(lines);
    AppendSection(dest, "(Rubi_" + n + ")", lines);
    lines.clear();
    group.Syncs.SaveToStrings(lines);
    AppendSection(dest, "(Sync_" + n + ")", lines);
  }
}

// --- flat group list ---

TMusicLyricTelopGroupItem* TMusicLyricTelopGroupListEx::GetGroups(int index) const {
  CheckListIndex(index, Count());
  return FItems[static_cast<size_t>(index)];
}

int TMusicLyricTelopGroupListEx::IndexOfGroup(const TMusicLyricTelopGroupItem* group) const {
  // Matches by pointer identity and returns the first position, or -1 when the group is not in the
  // list.
  const auto found = std::find(FItems.begin(), FItems.end(), group);
  return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

}  // namespace p2
