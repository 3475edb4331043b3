#include "music/MusicLipSyncPage.h"

#include "foundation/FileUtils.h"
#include "music/MusicProject.h"
#include "music/MusicProjectSong.h"

namespace p2 {

void TMusicLipSyncPage::ShowList(const std::string& projectsFolder, const TMusicProjectItem& project) {
  FMusicFileName = project.MusicIniFile();
  LoadProjectCacheSong(project, FSong);

  FLipSyncs.Clear();
  FLipSyncs.Filename = MusicProjectFile(projectsFolder, project, kMusicLipSyncFile);
  try {
    if (!FLipSyncs.Filename.empty()) FLipSyncs.LoadFromFile();
  } catch (const std::exception&) {
    // Kept in ReadError: the page's frame reports it once the list is shown.
  }
  if (FLipSyncs.Count() == 0) FLipSyncs.AddNew()->Caption = kLipSyncDefaultCaption;
}

std::string TMusicLipSyncPage::LyricOf(const TMusicLipSyncItem& entry) const {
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
