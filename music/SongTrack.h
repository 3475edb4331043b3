#pragma once
// Song tracks: a track's notes, and its lyric split into one item per sung
// character with the vowel of its mouth.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/RTTIPersistent.h"
#include "music/SongNote.h"

namespace p2 {

class TSongAIUEO;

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

// Keeps a character only when a small ゃゅょャュョぁぃぅぇ follows it: きゃ -> ゃ.
std::string NormalizeLyricToPhoneme(std::string_view lyric);

}  // namespace p2
