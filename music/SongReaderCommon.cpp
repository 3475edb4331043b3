/*
 * Adds a reader's tick-timed note to the song as a note-on, a note-off and, when present, a lyric.
 */
#include "music/SongReaderCommon.h"

#include "music/SongData.h"

namespace p2 {

void AddNormalizedNote(const TNormalizedNote& note, TSongData& song) {
  const double startSec = song.DeltaToSec(note.TickOn);
  const double endSec = song.DeltaToSec(note.TickOff);
  song.Notes().AddNoteOn(note.TrackIndex, note.Key, 100, startSec);
  song.Notes().AddNoteOff(note.TrackIndex, note.Key, endSec);
  // Reusing startSec gives the exact start the lyric needs to meet its note.
  if (!note.Lyric.empty()) song.Notes().AddLyric(note.TrackIndex, startSec, note.Lyric);
}

}  // namespace p2
