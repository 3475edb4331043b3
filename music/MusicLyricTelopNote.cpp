#include "music/MusicLyricTelopNote.h"

#include <algorithm>
#include <cstdint>

namespace p2 {

void TMusicLyricTelopNote::MakeLyricSync() {
  if (!FLyricTelop) return;
  TMusicLyricTelopGroupListEx& groups = FLyricTelop->Syncs;
  for (int i = 0; i < groups.Count(); ++i) groups.GetGroups(i)->Synced = false;
  if (const TSongNoteListEx* notes = TrackNotes()) {
    PositivePass(*notes);
    NegativePass(*notes);
    ZeroPass();
  }
  FLyricTelop->UpdateTime();
}

const TSongNoteListEx* TMusicLyricTelopNote::TrackNotes() const {
  if (!FSongData) return nullptr;
  const int index = FSongData->Tracks().IndexOfTrack(FTrackIndex);
  if (index < 0) return nullptr;
  const TSongNoteListEx& notes = FSongData->Tracks().GetTracks(index).Notes;
  return notes.Count() > 0 ? &notes : nullptr;
}

// Groups of positive scale take that many notes in turn; the pass ends at
// the first group whose notes run out.
void TMusicLyricTelopNote::PositivePass(const TSongNoteListEx& notes) {
  TMusicLyricTelopGroupListEx& groups = FLyricTelop->Syncs;
  int64_t counter = 0;
  for (int i = 0; i < groups.Count(); ++i) {
    TMusicLyricTelopGroupItem& group = *groups.GetGroups(i);
    const int64_t scale = group.SyncScale;
    if (scale <= 0) continue;
    if (counter + scale > notes.Count()) break;
    group.StartSec = notes.GetTracks(static_cast<int>(counter)).StartSec;
    group.EndSec = notes.GetTracks(static_cast<int>(counter + scale - 1)).EndSec;
    group.Syncs.Clear();
    group.AddSyncNote(group.StartSec, group.EndSec);
    counter += scale;
  }
}

// A negative group cuts one note into equal shares for itself and the
// groups it covers; covered groups consume no note of their own here.
void TMusicLyricTelopNote::NegativePass(const TSongNoteListEx& notes) {
  TMusicLyricTelopGroupListEx& groups = FLyricTelop->Syncs;
  int64_t counter = 0;
  int64_t a = 0;
  while (a < groups.Count()) {
    TMusicLyricTelopGroupItem& group = *groups.GetGroups(static_cast<int>(a));
    const int64_t scale = group.SyncScale;
    if (scale == 0) {
      ++a;
    } else if (scale > 0) {
      counter += scale;
      ++a;
    } else {
      group.Syncs.Clear();
      if (counter >= notes.Count()) break;
      const TSongNoteItem& note = notes.GetTracks(static_cast<int>(counter));
      const int64_t parts = -scale + 1;
      const double share = (note.EndSec - note.StartSec) / static_cast<double>(parts);
      const int64_t last = std::min<int64_t>(parts, groups.Count() - a);
      for (int64_t c = 0; c < last; ++c) {
        TMusicLyricTelopGroupItem& shared = *groups.GetGroups(static_cast<int>(a + c));
        // A covered group of positive scale keeps the note the positive pass
        // gave it; any other holds its share alone, run after run.
        if (shared.SyncScale <= 0) shared.Syncs.Clear();
        shared.StartSec = note.StartSec + static_cast<double>(c) * share;
        shared.EndSec = note.StartSec + static_cast<double>(c + 1) * share;
        TMusicLyricTelopWordItem* span = shared.Syncs.AddNew();
        span->StartSec = shared.StartSec;
        span->EndSec = shared.EndSec;
      }
      ++counter;
      a += parts;
    }
  }
}

// Groups that take no note sit, with zero length, at the end of the group
// before them.
void TMusicLyricTelopNote::ZeroPass() {
  TMusicLyricTelopGroupListEx& groups = FLyricTelop->Syncs;
  for (int i = 1; i < groups.Count(); ++i) {
    TMusicLyricTelopGroupItem& group = *groups.GetGroups(i);
    if (group.SyncScale != 0) continue;
    group.StartSec = groups.GetGroups(i - 1)->EndSec;
    group.EndSec = group.StartSec;
  }
}

}  // namespace p2
