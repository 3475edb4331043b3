#pragma once
// Small song cache files for the tests of the script module and the song
// mouth filter, written through the song model.

#include <filesystem>
#include <vector>

#include "music/SongData.h"

namespace p2test {

struct TTestNote {
  int32_t Track = 0;
  double StartSec = 0;
  double EndSec = 0;
  int32_t Key = 60;
  int32_t Velocity = 100;
  const char* Lyric = "";
};

inline void WriteSongCacheFile(const std::filesystem::path& file, const std::vector<TTestNote>& notes) {
  p2::TSongData song;
  for (const TTestNote& note : notes) {
    song.Notes().AddNoteOn(note.Track, note.Key, note.Velocity, note.StartSec);
    song.Notes().AddLyric(note.Track, note.StartSec, note.Lyric);
    song.Notes().AddNoteOff(note.Track, note.Key, note.EndSec);
  }
  song.NotesToTrack();
  song.SaveToFile(file);
}

}  // namespace p2test
