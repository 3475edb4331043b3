/*
 * Turns a caption line's marked-up text into pieces, groups, per-character words and sync slots,
 * places those words on the frame, and keeps a list of lines matched to a new lyric.
 * AnalyzeLyricLine runs the build steps in order, and each step reads what the previous one made.
 * LayoutAndRender must give the words their sizes before LayoutWords places them, and
 * PlaceRubiWords reads the lyric positions that PlaceLyricWords sets. Timing passes from the sync
 * slots to the groups through the slot ranges that UpdateGroupSyncRange records. Lines are told
 * apart by their text plus Occur.
 */
#include "music/MusicLyricTelopList.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"
#include "music/MusicLyricTelopSections.h"

namespace p2 {
namespace {

// Encodes one code point as UTF-8; every single-character word and piece is built with it.
std::string Utf8Of(char32_t c) { return Utf32ToUtf8(std::u32string_view(&c, 1)); }

int ClampCoord(int64_t value) {
  // Takes 64-bit sums of many widths and clips them to plus or minus 2^20 before narrowing to int.
  return static_cast<int>(std::clamp<int64_t>(value, -kLyricTelopMaxCoord, kLyricTelopMaxCoord));
}

// Replaces the one word of `words` by one word per character of its text.
void SplitWords(TMusicLyricTelopWordList& words, int groupIndex, bool isRubi) {
  // Only word 0's text is read, since BuildGroups puts at most one word in each list; an empty
  // list stays empty.
  if (words.Count() == 0) return;
  const std::u32string text = Utf8ToUtf32(words[0]->Text);
  words.Clear();
  // Empty text leaves the list empty. Example: reading "xy" becomes word "x" at index 0 and word
  // "y" at index 1, both marked IsRubi.
  for (size_t k = 0; k < text.size(); ++k) {
    TMusicLyricTelopWordItem* word = words.AddNew();
    word->Text = Utf8Of(text[k]);
    word->GroupIndex = groupIndex;
    word->IndexInGroup = static_cast<int>(k);
    word->IsRubi = isRubi;
  }
}

}  // namespace

void TMusicLyricTelopItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Lyric", &TMusicLyricTelopItem::Lyric);
  b.Integer("TrackIndex", &TMusicLyricTelopItem::TrackIndex);
  b.Integer("Row", &TMusicLyricTelopItem::Row);
  b.Integer("RowIndex", &TMusicLyricTelopItem::RowIndex);
  b.FloatProperty("StartSec", &TMusicLyricTelopItem::StartSec);
  b.FloatProperty("EndSec", &TMusicLyricTelopItem::EndSec);
}

// A line with no groups reports 0 for both its start and its end.
double TMusicLyricTelopItem::StartSec() const { return Groups.Count() ? Groups[0]->StartSec : 0.0; }
double TMusicLyricTelopItem::EndSec() const { return Groups.Count() ? Groups[Groups.Count() - 1]->EndSec : 0.0; }

// Works on characters, not UTF-16 units, so a character outside the basic
// plane is never split into two halves.
void TMusicLyricTelopItem::ParseSource() {
  Source.Clear();
  const std::u32string s = Utf8ToUtf32(Lyric);
  const size_t n = s.size();
  const auto text = [&](size_t from, size_t to) { return Utf32ToUtf8(std::u32string_view(s).substr(from, to - from)); };
  // A missing closing bracket counts as the end of the text, so an unclosed piece takes the rest
  // of the line.
  const auto closing = [&](char32_t bracket, size_t from) { return std::min(s.find(bracket, from), n); };
  size_t i = 0;
  while (i < n) {
    const size_t start = i;
    if (s[i] == U'\\') {
      // A backslash as the last character adds nothing; i then passes n and the loop ends.
      if (i + 1 < n) Source.Add(Utf8Of(s[i + 1]), "", static_cast<int>(start), 2, false, false);
      i += 2;
    } else if (s[i] == U'[') {
      const size_t close = closing(U']', i + 1);
      std::string display = text(i + 1, close);
      std::string rubi;
      i = std::min(close + 1, n);
      // The reading must follow the closing bracket at once. Example: "[ab](xy)c" gives the piece
      // "ab" with reading "xy" covering characters 0..7, then the plain piece "c".
      if (close < n && i < n && s[i] == U'(') {
        const size_t paren = closing(U')', i + 1);
        rubi = text(i + 1, paren);
        i = std::min(paren + 1, n);
      }
      // A bracketed piece with an empty reading, as in "[ab]()", counts as having no reading,
      // unlike the single-character form.
      const bool hasRubi = !rubi.empty();
      Source.Add(std::move(display), std::move(rubi), static_cast<int>(start), static_cast<int>(i - start), hasRubi,
                 true);
    } else if (i + 1 < n && s[i + 1] == U'(') {
      // A character followed directly by "(" takes the text up to ")" as its reading; "a()" still
      // marks the piece as having one.
      const size_t paren = closing(U')', i + 2);
      std::string rubi = text(i + 2, paren);
      i = std::min(paren + 1, n);
      Source.Add(Utf8Of(s[start]), std::move(rubi), static_cast<int>(start), static_cast<int>(i - start), true, false);
    } else {
      Source.Add(Utf8Of(s[i]), "", static_cast<int>(start), 1, false, false);
      ++i;
    }
  }
}

void TMusicLyricTelopItem::AnalyzeLyricLine() {
  Groups.Clear();
  Syncs.Clear();
  // Each later step reads what the one before it built: groups from Source, characters from
  // groups, one sync slot per lyric character, then each group's slot range.
  ParseSource();
  BuildGroups();
  SplitLyricWords();
  SplitRubiWords();
  BuildSyncWords();
  UpdateGroupSyncRange();
}

void TMusicLyricTelopItem::BuildGroups() {
  Groups.Clear();
  for (int i = 0; i < Source.Count(); ++i) {
    const TMusicLyricTelopSourceItem& piece = *Source.GetItem(i);
    TMusicLyricTelopGroupItem* group = Groups.AddNew();
    group->LyricGroupIndex = i;
    group->StartSyncIndex = -1;
    group->EndSyncIndex = -1;
    // Every group starts with SyncScale 1 and no slot range; UpdateGroupSyncRange fills the range
    // in later.
    group->SyncScale = 1;
    TMusicLyricTelopWordItem* lyric = group->Lyrics.AddNew();
    lyric->Text = piece.Display;
    lyric->GroupIndex = i;
    // A piece without a reading leaves Rubis empty, so its group gets no rubi words.
    if (piece.HasRubi) {
      TMusicLyricTelopWordItem* rubi = group->Rubis.AddNew();
      rubi->Text = piece.Rubi;
      rubi->GroupIndex = i;
      rubi->IsRubi = true;
    }
  }
}

void TMusicLyricTelopItem::SplitLyricWords() {
  for (int j = 0; j < Groups.Count(); ++j) SplitWords(Groups[j]->Lyrics, j, false);
}

void TMusicLyricTelopItem::SplitRubiWords() {
  for (int j = 0; j < Groups.Count(); ++j) SplitWords(Groups[j]->Rubis, j, true);
}

void TMusicLyricTelopItem::BuildSyncWords() {
  Syncs.Clear();
  for (int j = 0; j < Groups.Count(); ++j) {
    for (int k = 0; k < Groups[j]->Lyrics.Count(); ++k) {
      // Slots follow the lyric characters in order, so the slots of one group are always
      // consecutive.
      TMusicLyricTelopWordItem* slot = Syncs.AddNew();
      slot->GroupIndex = j;
      slot->IndexInGroup = k;
    }
  }
}

void TMusicLyricTelopItem::UpdateGroupSyncRange() {
  for (const auto& group : Groups) {
    group->StartSyncIndex = -1;
    group->EndSyncIndex = -1;
  }
  // Example: groups "ab" and "c" give slots 0 and 1 for group 0 and slot 2 for group 1, hence
  // ranges 0..1 and 2..2. A group with no lyric characters keeps -1.
  for (int k = 0; k < Syncs.Count(); ++k) {
    const int j = Syncs[k]->GroupIndex;
    // Slots loaded from a document may name a group that does not exist; those slots are skipped.
    if (j < 0 || j >= Groups.Count()) continue;
    TMusicLyricTelopGroupItem& group = *Groups[j];
    if (group.StartSyncIndex < 0) group.StartSyncIndex = k;
    group.EndSyncIndex = k;
  }
}

void TMusicLyricTelopItem::LoadFromStrings(const TStrings& src) {
  TSectionFileManager sections;
  // Section names are matched ignoring ASCII case; a section that is absent leaves its member
  // unchanged.
  LoadLyricTelopSections(sections, "{", "}", src);
  const TLyricTelopSectionIndex index(sections);
  if (const TStrings* base = index.Find("Base")) ReadLyricTelopProps(*this, *base);
  if (const TStrings* groups = index.Find("Group")) Groups.LoadFromStrings(*groups);
  if (const TStrings* syncs = index.Find("Sync")) Syncs.LoadFromStrings(*syncs);
  // Only Row is clamped here.
  Sanitize();
}

void TMusicLyricTelopItem::SaveToStrings(TStrings& dest) const {
  dest.push_back("{Base}");
  WriteLyricTelopProps(*this, dest);
  dest.push_back("{Group}");
  Groups.SaveToStrings(dest);
  dest.push_back("{Sync}");
  Syncs.SaveToStrings(dest);
}

void TMusicLyricTelopItem::Sanitize() { Row = ClampLyricTelopInt(Row, kLyricTelopMaxRow); }

void TMusicLyricTelopItem::LayoutAndRender(TMusicLyricTelopConfigStyleList& styles,
                                           TMusicLyricTelopConfigRowList& rows) {
  // The row list is kept so rendering can find this line's row; a line never laid out has null
  // Rows and is not drawn.
  Rows = &rows;
  for (const auto& group : Groups) {
    // Both the lyric words and the reading words of each group get the style list and draw their
    // own bitmaps.
    for (auto* words : {&group->Lyrics, &group->Rubis}) {
      for (const auto& word : *words) {
        word->Styles = &styles;
        word->LayoutAndRender();
      }
    }
  }
}

void TMusicLyricTelopItem::LayoutWords(int baseX, int baseY, int areaWidth, int areaHeight,
                                       TMusicLyricTelopAlign align) {
  PlaceLyricWords(baseX, baseY, areaWidth, areaHeight, align);
  PlaceRubiWords();
}

void TMusicLyricTelopItem::PlaceLyricWords(int baseX, int baseY, int areaWidth, int areaHeight,
                                           TMusicLyricTelopAlign align) {
  int64_t total = 0;
  for (const auto& group : Groups)
    for (const auto& word : group->Lyrics) total += word->Width;
  // The anchor is the middle of the area: left alignment starts the line there, right alignment
  // ends it there and centre straddles it. Example: baseX 0, width 1000 and total 300 give
  // 500..800 for left, 200..500 for right and 350..650 for centre.
  const int64_t anchor = int64_t{baseX} + areaWidth / 2;
  const int64_t baseline = int64_t{baseY} + areaHeight / 2;
  int64_t x = align == mlaLeft ? anchor : align == mlaRight ? anchor - total : anchor - total / 2;
  for (const auto& group : Groups) {
    for (const auto& word : group->Lyrics) {
      word->X = ClampCoord(x);
      // Word bottoms sit on the area's vertical middle, so taller words reach higher.
      word->Y = ClampCoord(baseline - word->Height);
      x += word->Width;
    }
  }
}

void TMusicLyricTelopItem::PlaceRubiWords() {
  for (const auto& group : Groups) {
    // Groups that lack a reading or lack lyric characters are skipped.
    if (group->Rubis.Count() == 0 || group->Lyrics.Count() == 0) continue;
    const TMusicLyricTelopWordItem& first = *group->Lyrics[0];
    const TMusicLyricTelopWordItem& last = *group->Lyrics[group->Lyrics.Count() - 1];
    // Example: lyric words at X 100 and 160, each 60 wide, span 100..220 with centre 160; readings
    // with a total width of 60 then start at 130.
    const int64_t centre = (int64_t{first.X} + last.X + last.Width) / 2;
    int64_t rubiWidth = 0;
    for (const auto& rubi : group->Rubis) rubiWidth += rubi->Width;
    int64_t x = centre - rubiWidth / 2;
    // Every reading in the group shares one top: the first reading's height above the first lyric
    // word.
    const int top = ClampCoord(int64_t{first.Y} - group->Rubis[0]->Height);
    for (const auto& rubi : group->Rubis) {
      rubi->X = ClampCoord(x);
      rubi->Y = top;
      x += rubi->Width;
    }
  }
}

void TMusicLyricTelopItem::ApplySyncTimeToGroupsAndWords() {
  const auto slotSpan = [&](const TMusicLyricTelopGroupItem& group, double& start, double& end) {
    const int first = group.StartSyncIndex;
    const int last = group.EndSyncIndex;
    // A group with no slot range, or with a range past the end of the slot list, is skipped.
    if (first < 0 || last < 0 || first >= Syncs.Count() || last >= Syncs.Count()) return false;
    start = Syncs[first]->StartSec;
    end = Syncs[last]->EndSec;
    return true;
  };
  double start = 0.0;
  double end = 0.0;
  for (const auto& group : Groups)
    if (group->Lyrics.Count() > 0 && slotSpan(*group, start, end)) SpreadSpan(group->Lyrics, start, end);
  // Readings take the same slot span as the lyric characters of their group.
  for (const auto& group : Groups)
    if (group->Rubis.Count() > 0 && slotSpan(*group, start, end)) SpreadSpan(group->Rubis, start, end);
}

// --- list ---

TMusicLyricTelopItem* TMusicLyricTelopList::GetLines(int index) const { return CheckedItems(index); }

void TMusicLyricTelopList::SetLyrics(const TStrings& lyrics) {
  Clear();
  // Every line starts with Occur 0; BuildLyricOccur sets the real counts.
  for (const auto& lyric : lyrics) AddNew()->Lyric = lyric;
}

// Exact comparison, like IndexOfLyricOccur, so lines that differ only in
// letter case keep their own settings.
void TMusicLyricTelopList::BuildLyricOccur() {
  std::unordered_map<std::string, int> seen;
  // operator[] starts a new text at 0, and the post-increment yields the count before this line:
  // "la", "x", "la" get 0, 0 and 1.
  for (const auto& line : FItems) line->Occur = seen[line->Lyric]++;
}

namespace {

struct TLineKey {
  // Views into a line's Lyric; the text stays where it is while the line lives, even when its
  // owning pointer moves.
  std::string_view Lyric;
  int Occur;
  bool operator==(const TLineKey&) const = default;
};

struct TLineKeyHash {
  size_t operator()(const TLineKey& key) const {
    // The occurrence is multiplied by a large odd constant before the XOR, so equal texts with
    // different Occur values hash apart.
    return std::hash<std::string_view>()(key.Lyric) ^ static_cast<size_t>(key.Occur) * size_t{0x9E3779B97F4A7C15};
  }
};

}  // namespace

// One lookup per line rather than a search of the list: a long lyric has
// many lines.
void TMusicLyricTelopList::AlignTo(const TMusicLyricTelopList& works) {
  std::unordered_map<TLineKey, std::unique_ptr<TMusicLyricTelopItem>, TLineKeyHash> kept;
  kept.reserve(FItems.size());
  // try_emplace keeps the first line for a key; a later duplicate stays in FItems and is destroyed
  // by the clear below.
  for (auto& line : FItems) kept.try_emplace(TLineKey{line->Lyric, line->Occur}, std::move(line));
  FItems.clear();
  FItems.reserve(works.FItems.size());
  for (const auto& work : works.FItems) {
    const auto found = kept.find(TLineKey{work->Lyric, work->Occur});
    // The move empties a matched entry, so a second work with the same key gets a new line
    // instead.
    if (found != kept.end() && found->second) {
      found->second->LyricUpdate = false;
      FItems.push_back(std::move(found->second));
      continue;
    }
    TMusicLyricTelopItem* line = AddNew();
    line->Lyric = work->Lyric;
    line->Occur = work->Occur;
    line->LyricUpdate = true;
  }
}

int TMusicLyricTelopList::IndexOfLyric(const std::string& lyric) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Lyric == lyric) return i;
  return -1;
}

int TMusicLyricTelopList::IndexOfLyricOccur(const std::string& lyric, int occur) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Lyric == lyric && Items(i)->Occur == occur) return i;
  return -1;
}

}  // namespace p2
