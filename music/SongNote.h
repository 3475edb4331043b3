#pragma once
// Song notes: one note or sung character, the song's owning list of notes
// with the start-time table that lets a lyric find its note, and a track's
// list of references into those notes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/PageCommit.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

// Two sung characters closer than this (seconds) belong to one phrase.
inline constexpr double kPhraseGapSec = 0.1;

// One note, or one sung character of a track's lyric.
class TSongNoteItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSongNoteItem, TRTTIPersistentIni)
  // The four numbers sit together: a long song holds tens of thousands of
  // notes, and padding between fields would cost memory in each.
  double StartSec = 0;
  double EndSec = 0;  // -1 while the note is open (no note-off seen)
  int32_t Key = 0;
  int32_t Velocity = 0;  // 0 for a note made by a lyric alone
  int32_t TrackIndex = 0;
  int32_t PrevCnt = 0;  // length of the PrevNote chain
  std::string Lyric;
  std::string LyricAIUEO;  // vowel of a lyric item; empty on plain notes

  // The note before this one on its track when the gap between them is below
  // kPhraseGapSec (overlaps included); not owned. Rebuilt with the tracks.
  TSongNoteItem* PrevNote = nullptr;

  // Copies the saved values (not the chain).
  void CopySavedFrom(const TSongNoteItem& source);

  // Notes come from the song note slab (music/SongNoteSlab.h).
  static void* operator new(size_t size);
  static void operator delete(void* note, size_t size);
};

// The song's notes, in the order the readers added them. A note and its
// lyric meet by track and exact start time.
class TSongNoteList : public TRTTIPersistentIniList<TSongNoteItem> {
 public:
  void Clear() override;
  // Room for `count` notes in the list and its lookups, taken at once.
  void Reserve(int count);

  void AddNoteOn(int32_t trackIndex, int32_t key, int32_t velocity, double startSec);
  void AddLyric(int32_t trackIndex, double startSec, const std::string& lyric);
  // Closes the most recently added open note of this track and key.
  void AddNoteOff(int32_t trackIndex, int32_t key, double timeSec);

  // The last note with exactly this start on this track; -1 when none.
  int IndexOfStartSec(int32_t trackIndex, double startSec);
  // The last open note of this track and key; -1 when none.
  int IndexOfTrackKey(int32_t trackIndex, int32_t key);
  // The first note with StartSec <= sec < EndSec; -1 when none.
  int IndexOfSec(double sec) const;
  // Throws std::out_of_range outside 0..Count-1.
  TSongNoteItem& GetNotes(int index) const;

 private:
  // One slot of the start-time table: a note index and the upper half of its
  // key's hash, so most probes never touch a note.
  struct TStartSlot {
    int32_t Index = -1;
    uint32_t Tag = 0;
  };
  static uint64_t StartHashOf(int32_t trackIndex, double startSec);
  bool HasStart(const TSongNoteItem& note, int32_t trackIndex, double startSec) const;
  // The slot holding the last note with this start (`hash` its StartHashOf),
  // or the empty slot where it would go; a slot whose note no longer matches
  // sets `stale`.
  size_t FindStartSlot(uint64_t hash, int32_t trackIndex, double startSec, bool& stale) const;
  void FileStart(int index);
  void ResizeStartTable(size_t room);
  static uint64_t TrackKeyOf(int32_t trackIndex, int32_t key) {
    return uint64_t(uint32_t(trackIndex)) << 32 | uint32_t(key);
  }
  TSongNoteItem* NewNote(int32_t trackIndex, double startSec, int32_t key);
  void ReindexOpen(int index, int32_t oldKey);
  void RebuildIndex();
  void EnsureIndex();

  // Lookups that keep reading linear in the number of events. They cover the
  // first FIndexedCount items and are checked on every hit, so reordering and
  // plain adds are safe; a start or key changed directly on an item is seen
  // after the next change in the list's size.
  int FIndexedCount = 0;
  std::vector<TStartSlot> FStartSlots;                             // open addressing, a power of two long
  size_t FStartUsed = 0;                                           // slots taken
  size_t FStartRoom = 0;                                           // starts the table takes before it grows
  std::unordered_map<uint64_t, std::vector<int>> FOpenByTrackKey;  // ascending indexes
};

// A track's notes: references into the song's notes, not owned.
class TSongNoteListEx {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws std::out_of_range outside 0..Count-1.
  TSongNoteItem& GetTracks(int index) const;
  int IndexOfSec(double sec) const;
  void Add(TSongNoteItem* note) { FItems.push_back(note); }
  void Reserve(size_t count) { ReserveCommitted(FItems, count); }
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TSongNoteItem*> FItems;
};

// Start - previous end below kPhraseGapSec, with a tolerance so a nominal
// 0.1 s rest is a gap wherever it falls.
bool IsPhraseContinued(double prevEndSec, double startSec);

// Links `item` to the item before it on its track when they form one phrase.
void ChainToPrevious(TSongNoteItem& item, TSongNoteItem* prev);

}  // namespace p2
