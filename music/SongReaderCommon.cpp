#include "music/SongReaderCommon.h"

#include "music/SongData.h"

namespace p2 {

double TickToSec(int64_t tick, const TSongData& song) { return song.DeltaToSec(tick); }

void AddNormalizedNote(const TNormalizedNote& note, TSongData& song) {
  const double startSec = TickToSec(note.TickOn, song);
  const double endSec = TickToSec(note.TickOff, song);
  song.Notes().AddNoteOn(note.TrackIndex, note.Key, 100, startSec);
  song.Notes().AddNoteOff(note.TrackIndex, note.Key, endSec);
  if (!note.Lyric.empty()) song.Notes().AddLyric(note.TrackIndex, startSec, note.Lyric);
}

}  // namespace p2
