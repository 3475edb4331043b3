#pragma once
// Times a caption document to the notes of one song track: each group takes
// notes by its SyncScale (that many notes, none, or a share of one note with
// the groups after it), then its characters share the group's span.

#include "foundation/RTTIPersistent.h"
#include "music/MusicLyricTelop.h"
#include "music/SongData.h"

namespace p2 {

class TMusicLyricTelopNote : public TRTTIPersistent {
 public:
  // Neither is owned.
  void SetLyricTelop(TMusicLyricTelop* lyricTelop) { FLyricTelop = lyricTelop; }
  void SetSongData(const TSongData* songData) { FSongData = songData; }
  // Matched against the tracks' own TrackIndex, not their positions.
  void SetTrackIndex(int trackIndex) { FTrackIndex = trackIndex; }

  // Groups a pass does not reach keep their spans.
  void MakeLyricSync();

 private:
  const TSongNoteListEx* TrackNotes() const;
  void PositivePass(const TSongNoteListEx& notes);
  void NegativePass(const TSongNoteListEx& notes);
  void ZeroPass();

  TMusicLyricTelop* FLyricTelop = nullptr;
  const TSongData* FSongData = nullptr;
  int FTrackIndex = 0;
};

}  // namespace p2
