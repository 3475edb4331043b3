#pragma once
// The song model: notes and lyrics in seconds, tempo events in ticks, one
// list of notes per track, each track's lyric split into one item per sung
// character with its mouth vowel, and the beats. Saved as the song cache
// file beside the music file so a song is parsed from its music file once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/PageCommit.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

class TSongAIUEO;

// Default tempo: 120 beats per minute.
inline constexpr double kDefaultTempo = 500000.0;
// Two sung characters closer than this (seconds) belong to one phrase.
inline constexpr double kPhraseGapSec = 0.1;

class TSongInfo : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSongInfo, TRTTIPersistentIni)
  int32_t Division = 480;  // ticks per quarter note
  int32_t TimeSigNumerator = 4;
  int32_t TimeSigDenominator = 4;
  // The latest end of all notes, set when the tracks are built; not saved.
  double LengthSec() const { return FLengthSec; }

 private:
  friend class TSongData;
  double FLengthSec = 0;
};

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
  static uint64_t TrackKeyOf(int32_t trackIndex, int32_t key) { return uint64_t(uint32_t(trackIndex)) << 32 | uint32_t(key); }
  TSongNoteItem* NewNote(int32_t trackIndex, double startSec, int32_t key);
  void ReindexOpen(int index, int32_t oldKey);
  void RebuildIndex();
  void EnsureIndex();

  // Lookups that keep reading linear in the number of events. They cover the
  // first FIndexedCount items and are checked on every hit, so reordering and
  // plain adds are safe; a start or key changed directly on an item is seen
  // after the next change in the list's size.
  int FIndexedCount = 0;
  std::vector<TStartSlot> FStartSlots;  // open addressing, a power of two long
  size_t FStartUsed = 0;  // slots taken
  size_t FStartRoom = 0;  // starts the table takes before it grows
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

class TSongTrackItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSongTrackItem, TRTTIPersistentIni)
  std::string TrackName;
  int32_t TrackIndex = 0;

  TSongNoteListEx Notes;  // the song's notes of this track, in song order
  TSongNoteList Lyrics;   // one item per sung character

  void NoteToLyric(const TSongAIUEO& dic);
  void LyricToAIUEO(const TSongAIUEO& dic);
};

class TSongTrackList : public TRTTIPersistentIniList<TSongTrackItem> {
 public:
  TSongTrackItem* AddTrackName(int32_t trackIndex, const std::string& name);
  TSongTrackItem& GetTracks(int index) const;
  int IndexOfTrack(int32_t trackIndex) const;
};

// One tempo event (Delta >= 0) or one beat (Delta -1).
class TSongTempoItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSongTempoItem, TRTTIPersistentIni)
  int32_t Delta = 0;  // ticks
  double Tempo = 0;   // microseconds per quarter note
  double Sec = 0;
  int32_t Index = 0;  // running number of a beat
};

class TSongTempoList : public TRTTIPersistentIniList<TSongTempoItem> {
 public:
  // Inserts the event in tick order (after events of the same tick) and
  // retimes the events after it. Tempos of 0 or less are ignored.
  void AddTempo(int32_t delta, double tempo, int32_t division);
  // Seconds at `delta` ticks; ticks before the first event run at 120 bpm.
  // The list is in tick order (AddTempo keeps it so).
  double DeltaToSec(int64_t delta, int32_t division) const;
  TSongTempoItem& GetTempos(int index) const;
  // Recomputes every event's Sec from the ticks and tempos.
  void Retime(int32_t division, int from = 0);
};

enum class TMusicFormat { None, SMF, UST, VSQX };

class TSongData {
 public:
  TSongData();
  ~TSongData();
  TSongData(const TSongData&) = delete;
  TSongData& operator=(const TSongData&) = delete;

  TSongInfo& Info() { return FInfo; }
  const TSongInfo& Info() const { return FInfo; }
  TSongNoteList& Notes() { return FNotes; }
  const TSongNoteList& Notes() const { return FNotes; }
  TSongTrackList& Tracks() { return FTracks; }
  const TSongTrackList& Tracks() const { return FTracks; }
  TSongTempoList& Tempos() { return FTempos; }
  const TSongTempoList& Tempos() const { return FTempos; }
  TSongTempoList& Beats() { return FBeats; }
  const TSongTempoList& Beats() const { return FBeats; }
  double LengthSec() const { return FInfo.LengthSec(); }

  // Empties every list and resets the song information.
  void Clear();
  // Copies the division and the saved notes, tracks and tempo events.
  void Assign(const TSongData& source);

  static TMusicFormat GetMusicFormatFromExt(const std::filesystem::path& file);
  // Reads a .mid/.midi, .ust or .vsq/.vsqx file and builds tracks, lyric
  // items and beats. False (and an empty song) for any other extension.
  // Reader errors propagate as std::runtime_error; the song then holds what
  // was read before the error, without tracks.
  bool LoadFromMusicFile(const std::filesystem::path& file);

  // The song cache file. A missing file leaves the song empty.
  void LoadFromFile(const std::filesystem::path& file);
  void LoadFromStrings(const TStrings& lines);
  // Throws std::runtime_error when the file cannot be written.
  void SaveToFile(const std::filesystem::path& file) const;
  // Appends the cache lines.
  void SaveToStrings(TStrings& lines) const;

  void NotesToTrack();
  void BuildBeats();

  // Seconds at a tick with this song's tempo events and division.
  double DeltaToSec(int64_t delta) const { return FTempos.DeltaToSec(delta, FInfo.Division); }

 private:
  TSongInfo FInfo;
  TSongNoteList FNotes;
  TSongTrackList FTracks;
  TSongTempoList FTempos;
  TSongTempoList FBeats;
};

// The song cache file of a music file: the same name with ".ini".
std::filesystem::path SongCacheFileOf(const std::filesystem::path& musicFile);

// Keeps a character only when a small ゃゅょャュョぁぃぅぇ follows it: きゃ -> ゃ.
std::string NormalizeLyricToPhoneme(std::string_view lyric);

// Start - previous end below kPhraseGapSec, with a tolerance so a nominal
// 0.1 s rest is a gap wherever it falls.
bool IsPhraseContinued(double prevEndSec, double startSec);

}  // namespace p2
