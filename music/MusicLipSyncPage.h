#pragma once
// What the lip-sync page shows for a project: its song from the song cache
// file, its entries from "LipSync.Ini" and the lyric of the chosen entry's
// track. Each project starts from its own files only: a project without them
// gets an empty song and the single default entry.

#include <cstdint>
#include <string>

#include "music/MusicLipSync.h"
#include "music/SongData.h"

namespace p2 {

class TMusicProjectItem;

inline constexpr const char* kLipSyncDefaultCaption = "新しい口パクソング";
inline constexpr const char* kLipSyncNewCaption = "新しい口パク（トーク）";

// The track a new entry starts on: track 1 when it holds notes (a MIDI file
// usually keeps only the tempo in its first track), else the first track
// that holds notes (a UST or VSQX sings on track 0), else track 1.
int32_t NewLipSyncTrackIndex(const TSongData& song);

class TMusicLipSyncPage {
 public:
  TMusicLipSyncList& LipSyncs() { return FLipSyncs; }
  TSongData& Song() { return FSong; }
  // The song cache file the dragged objects name.
  const std::string& MusicFileName() const { return FMusicFileName; }

  // Reloads song and entries of the project from disk. An entry file that
  // cannot be read leaves the default entry, its error in
  // LipSyncs().ReadError(), and is not saved over.
  void ShowList(const std::string& projectsFolder, const TMusicProjectItem& project);
  // The track of an entry made now, for the song shown.
  int32_t NewEntryTrackIndex() const { return NewLipSyncTrackIndex(FSong); }
  // The lyric texts of the entry's track joined without separators; empty
  // when the song has no such track.
  std::string LyricOf(const TMusicLipSyncItem& entry) const;
  // Saves "LipSync.Ini" (nothing before a project was shown).
  void Save();

 private:
  TMusicLipSyncList FLipSyncs;
  TSongData FSong;
  std::string FMusicFileName;
};

}  // namespace p2
