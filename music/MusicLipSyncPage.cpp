/*
 * Loads a project's song and lip-sync entries, picks the track a new entry starts on, and joins a
 * track's lyric for display. ShowList has to run before Save writes anything, since it is what
 * sets the entry file's name.
 */
#include "music/MusicLipSyncPage.h"

#include <optional>

#include "foundation/FileUtils.h"
#include "music/MusicProject.h"
#include "music/MusicProjectSong.h"

namespace p2 {

int32_t NewLipSyncTrackIndex(const TSongData& song) {
  constexpr int32_t kDefaultTrack = 1;
  const TSongTrackList& tracks = song.Tracks();
  std::optional<int32_t> first;
  for (int i = 0; i < tracks.Count(); ++i) {
    const TSongTrackItem& track = tracks.GetTracks(i);
    if (track.Notes.Count() == 0) continue;
    // Track 1 with notes wins at once; otherwise the lowest-numbered track with notes is kept, so
    // tracks 0 and 3 holding notes give 0.
    if (track.TrackIndex == kDefaultTrack) return kDefaultTrack;
    if (!first || track.TrackIndex < *first) first = track.TrackIndex;
  }
  return first.value_or(kDefaultTrack);
}

void TMusicLipSyncPage::ShowList(const std::string& projectsFolder, const TMusicProjectItem& project) {
  FMusicFileName = project.MusicIniFile();
  LoadProjectCacheSong(project, FSong);

  FLipSyncs.Clear();
  FLipSyncs.Filename = MusicProjectFile(projectsFolder, project, kMusicLipSyncFile);
  // The page's frame reports a list that cannot be read once it is shown.
  if (!FLipSyncs.Filename.empty()) LoadReportingLater(FLipSyncs);
  // An empty or unreadable entry file still leaves one entry, on the track picked from the song
  // loaded just above, so the song has to be loaded first.
  if (FLipSyncs.Count() == 0) {
    TMusicLipSyncItem* entry = FLipSyncs.AddNew();
    entry->Caption = kLipSyncDefaultCaption;
    entry->TrackIndex = NewEntryTrackIndex();
  }
}

std::string TMusicLipSyncPage::LyricOf(const TMusicLipSyncItem& entry) const {
  // The entry holds the track's own number, which IndexOfTrack turns into a position in the track
  // list; an unknown number gives an empty lyric.
  const int index = FSong.Tracks().IndexOfTrack(entry.TrackIndex);
  if (index < 0) return {};
  std::string lyric;
  for (const TSongNoteItem* note : FSong.Tracks().GetTracks(index).Notes) lyric += note->Lyric;
  return lyric;
}

void TMusicLipSyncPage::Save() {
  if (!FLipSyncs.Filename.empty()) FLipSyncs.SaveToFile();
}

}  // namespace p2
