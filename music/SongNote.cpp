/*
 * Holds the notes and the list the readers fill through AddNoteOn, AddLyric and AddNoteOff. The
 * list keeps two indexes filed lazily: an open-addressed table from a track and start time to the
 * last note with that start, and for each track and key the ascending indexes of notes still open
 * (EndSec below 0). FIndexedCount records how many items are filed; any other count makes the next
 * lookup refile everything. A note-on and a lyric at the same track and start merge into one note,
 * and a note-off closes the latest open note of its key. Notes are allocated from the note slab.
 */
#include "music/SongNote.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "music/SongListIndex.h"
#include "music/SongNoteSlab.h"

namespace p2 {

namespace {

constexpr double kGapToleranceSec = 1e-9;

// The first item with StartSec <= sec < EndSec; -1 when none.
template <class Items>
int IndexOfItemAt(const Items& items, double sec) {
  // A linear scan over half-open intervals: a note from 1.0 to 2.0 s matches 1.0 but not 2.0, and
  // on overlap the earlier item wins.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->StartSec <= sec && sec < items[i]->EndSec) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool IsPhraseContinued(double prevEndSec, double startSec) {
  // A gap exactly kPhraseGapSec, or short of it by less than the tolerance, ends the phrase;
  // overlapping notes (negative gap) always continue it.
  return startSec - prevEndSec < kPhraseGapSec - kGapToleranceSec;
}

void ChainToPrevious(TSongNoteItem& item, TSongNoteItem* prev) {
  // Reset first so a note chained again does not keep an old link.
  item.PrevNote = nullptr;
  item.PrevCnt = 0;
  if (prev && IsPhraseContinued(prev->EndSec, item.StartSec)) {
    item.PrevNote = prev;
    // PrevCnt counts the notes before this one in its phrase: the third note of a phrase gets 2.
    item.PrevCnt = prev->PrevCnt + 1;
  }
}

// ---- TSongNoteItem

void TSongNoteItem::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.Float("StartSec", &TSongNoteItem::StartSec);
  b.Float("EndSec", &TSongNoteItem::EndSec);
  b.Integer("Key", &TSongNoteItem::Key);
  b.String("Lyric", &TSongNoteItem::Lyric);
  b.Integer("Velocity", &TSongNoteItem::Velocity);
  b.Integer("TrackIndex", &TSongNoteItem::TrackIndex);
  b.String("LyricAIUEO", &TSongNoteItem::LyricAIUEO);
}

// operator new below takes memory from the slab, which guarantees pointer alignment only.
static_assert(alignof(TSongNoteItem) <= alignof(void*), "the note slab aligns for pointers only");

void* TSongNoteItem::operator new(size_t size) { return AllocateSongNote(size); }

void TSongNoteItem::operator delete(void* note, size_t size) { FreeSongNote(note, size); }

// Only the saved properties are copied; PrevNote and PrevCnt are left for NotesToTrack to set.
void TSongNoteItem::CopySavedFrom(const TSongNoteItem& source) {
  StartSec = source.StartSec;
  EndSec = source.EndSec;
  Key = source.Key;
  Lyric = source.Lyric;
  Velocity = source.Velocity;
  TrackIndex = source.TrackIndex;
  LyricAIUEO = source.LyricAIUEO;
}

// ---- TSongNoteList

void TSongNoteList::Clear() {
  TRTTIPersistentIniList<TSongNoteItem>::Clear();
  FIndexedCount = 0;
  FStartSlots.clear();
  FStartUsed = 0;
  FStartRoom = 0;
  FOpenByTrackKey.clear();
}

uint64_t TSongNoteList::StartHashOf(int32_t trackIndex, double startSec) {
  // -0.0 and 0.0 compare equal but differ in bits, so one is turned into the other before hashing
  // the bits.
  if (startSec == 0) startSec = 0;  // -0.0 and 0.0 are one start
  uint64_t h = 0;
  std::memcpy(&h, &startSec, sizeof h);
  h ^= uint64_t(uint32_t(trackIndex)) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

bool TSongNoteList::HasStart(const TSongNoteItem& note, int32_t trackIndex, double startSec) const {
  return note.TrackIndex == trackIndex && note.StartSec == startSec;
}

size_t TSongNoteList::FindStartSlot(uint64_t hash, int32_t trackIndex, double startSec, bool& stale) const {
  // The high 32 bits are kept as a tag to skip most non-matching slots; the low bits pick the
  // first slot. The mask needs a power-of-two size, which ResizeStartTable gives.
  const uint32_t tag = uint32_t(hash >> 32);
  const size_t mask = FStartSlots.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const TStartSlot& slot = FStartSlots[i];
    // An empty slot ends the probe: the start is not filed, and this is where it would go.
    if (slot.Index < 0) return i;
    if (slot.Tag != tag) continue;
    if (slot.Index < Count() && HasStart(*FItems[size_t(slot.Index)], trackIndex, startSec)) return i;
    // A matching tag whose index is past the end, or whose note's track or start has since
    // changed, is stale; probing goes on past it.
    stale = true;
  }
}

// Files the note at `index` as the last one with its start; the table has room.
void TSongNoteList::FileStart(int index) {
  const TSongNoteItem& n = *FItems[size_t(index)];
  // NaN never equals itself, so such a note could never be found and is not filed.
  if (std::isnan(n.StartSec)) return;
  const uint64_t hash = StartHashOf(n.TrackIndex, n.StartSec);
  bool stale = false;
  TStartSlot& slot = FStartSlots[FindStartSlot(hash, n.TrackIndex, n.StartSec, stale)];
  // A start already filed keeps its slot and takes the new index, so the later note with that
  // start is the one found; only newly taken slots count toward FStartUsed.
  if (slot.Index < 0) ++FStartUsed;
  slot = {index, uint32_t(hash >> 32)};
}

// Room for `room` starts, at most three quarters full so probes stay short
// and always end.
void TSongNoteList::ResizeStartTable(size_t room) {
  size_t size = 16;
  while (size * 3 < room * 4) size *= 2;
  std::vector<TStartSlot> slots;
  ReserveCommitted(slots, size);
  slots.resize(size);
  FStartSlots = std::move(slots);
  FStartUsed = 0;
  FStartRoom = size * 3 / 4;
}

void TSongNoteList::RebuildIndex() {
  // Taking at least FStartRoom keeps the larger room asked for by Reserve or NewNote.
  ResizeStartTable(std::max(size_t(Count()), FStartRoom));
  FOpenByTrackKey.clear();
  for (int i = 0; i < Count(); ++i) {
    FileStart(i);
    const TSongNoteItem& n = *FItems[size_t(i)];
    // Open notes are filed while walking the list, so each key's indexes end up ascending.
    if (n.EndSec < 0) FOpenByTrackKey[TrackKeyOf(n.TrackIndex, n.Key)].push_back(i);
  }
  FIndexedCount = Count();
}

void TSongNoteList::EnsureIndex() {
  // Reserve sets FIndexedCount to -1, which also forces this rebuild.
  if (FIndexedCount != Count()) RebuildIndex();
}

int TSongNoteList::IndexOfStartSec(int32_t trackIndex, double startSec) {
  if (std::isnan(startSec)) return -1;
  EnsureIndex();
  if (FStartSlots.empty()) return -1;
  const uint64_t hash = StartHashOf(trackIndex, startSec);
  bool stale = false;
  int found = FStartSlots[FindStartSlot(hash, trackIndex, startSec, stale)].Index;
  // The table is rebuilt only when the start was not found and a stale slot was passed on the way.
  if (found < 0 && stale) {
    RebuildIndex();  // an item was changed behind the list's back
    found = FStartSlots[FindStartSlot(hash, trackIndex, startSec, stale)].Index;
  }
  return found;
}

int TSongNoteList::IndexOfTrackKey(int32_t trackIndex, int32_t key) {
  EnsureIndex();
  const auto it = FOpenByTrackKey.find(TrackKeyOf(trackIndex, key));
  if (it == FOpenByTrackKey.end()) return -1;
  std::vector<int>& open = it->second;
  while (!open.empty()) {
    const TSongNoteItem& n = *FItems[size_t(open.back())];
    // Entries are checked before use and dropped from the back when the note was closed or given
    // another key, so the latest open note of the key is returned.
    if (n.TrackIndex == trackIndex && n.Key == key && n.EndSec < 0) return open.back();
    open.pop_back();  // closed or re-keyed since
  }
  return -1;
}

void TSongNoteList::Reserve(int count) {
  if (count <= Count()) return;
  ReserveCommitted(FItems, size_t(count));
  // A larger room is only recorded here; the table is rebuilt at that size on the next lookup.
  if (size_t(count) > FStartRoom) {
    FStartRoom = size_t(count);
    FIndexedCount = -1;  // refiled in a table of that room on the next lookup
  }
}

TSongNoteItem* TSongNoteList::NewNote(int32_t trackIndex, double startSec, int32_t key) {
  EnsureIndex();
  TSongNoteItem* note = AddNew();
  note->TrackIndex = trackIndex;
  note->StartSec = startSec;
  note->EndSec = -1;
  note->Key = key;
  const int index = Count() - 1;
  // At three quarters full the table is rebuilt for twice the count, which files this new note
  // too.
  if (FStartUsed >= FStartRoom) {
    FStartRoom = 2 * size_t(Count());
    RebuildIndex();
    return note;
  }
  FileStart(index);
  FOpenByTrackKey[TrackKeyOf(trackIndex, key)].push_back(index);
  // Both indexes now cover every item, so no rebuild is pending.
  FIndexedCount = Count();
  return note;
}

// Files an open note under its (new) key, keeping the indexes ascending.
void TSongNoteList::ReindexOpen(int index, int32_t oldKey) {
  const TSongNoteItem& n = *FItems[size_t(index)];
  // A closed note, or one whose key did not change, is not refiled; an entry left under the old
  // key is dropped later by IndexOfTrackKey's check.
  if (n.EndSec >= 0 || n.Key == oldKey) return;
  std::vector<int>& open = FOpenByTrackKey[TrackKeyOf(n.TrackIndex, n.Key)];
  // upper_bound keeps the indexes ascending, so back() stays the latest note.
  open.insert(std::upper_bound(open.begin(), open.end(), index), index);
}

void TSongNoteList::AddNoteOn(int32_t trackIndex, int32_t key, int32_t velocity, double startSec) {
  // A note already at this track and start, such as one a lyric created, takes the key and
  // velocity instead of a new note being added.
  const int found = IndexOfStartSec(trackIndex, startSec);
  if (found < 0) {
    NewNote(trackIndex, startSec, key)->Velocity = velocity;
    return;
  }
  TSongNoteItem* note = FItems[size_t(found)].get();
  const int32_t oldKey = note->Key;
  note->Key = key;
  note->Velocity = velocity;
  ReindexOpen(found, oldKey);
}

void TSongNoteList::AddLyric(int32_t trackIndex, double startSec, const std::string& lyric) {
  const int found = IndexOfStartSec(trackIndex, startSec);
  // A lyric before its note-on creates the note with key 0; the later note-on sets the key and
  // refiles it as open under that key.
  TSongNoteItem* note = found >= 0 ? FItems[size_t(found)].get() : NewNote(trackIndex, startSec, 0);
  note->Lyric = lyric;
}

void TSongNoteList::AddNoteOff(int32_t trackIndex, int32_t key, double timeSec) {
  const int index = IndexOfTrackKey(trackIndex, key);
  // A note-off with no open note of that track and key is ignored.
  if (index >= 0) FItems[size_t(index)]->EndSec = timeSec;
}

int TSongNoteList::IndexOfSec(double sec) const { return IndexOfItemAt(FItems, sec); }

TSongNoteItem& TSongNoteList::GetNotes(int index) const {
  if (index < 0 || index >= Count()) ThrowSongListIndex("TSongNoteList", index, Count());
  return *FItems[size_t(index)];
}

// ---- TSongNoteListEx

TSongNoteItem& TSongNoteListEx::GetTracks(int index) const {
  if (index < 0 || index >= Count()) ThrowSongListIndex("TSongNoteListEx", index, Count());
  return *FItems[size_t(index)];
}

// The same linear lookup as TSongNoteList::IndexOfSec, over this list's items.
int TSongNoteListEx::IndexOfSec(double sec) const { return IndexOfItemAt(FItems, sec); }

}  // namespace p2
