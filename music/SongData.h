#pragma once
// The song model: notes and lyrics in seconds, tempo events in ticks, one
// list of notes per track, each track's lyric split into one item per sung
// character with its mouth vowel, and the beats. Saved as the song cache
// file beside the music file so a song is parsed from its music file once.

#include <cstdint>
#include <filesystem>

#include "foundation/RTTIPersistent.h"
#include "music/SongNote.h"
#include "music/SongTempo.h"
#include "music/SongTrack.h"

namespace p2 {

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

  // The song cache file (music/SongCacheFile.h). A missing file leaves the
  // song empty.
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

}  // namespace p2
