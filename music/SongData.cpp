/*
 * Holds the song model's lists and information and builds the derived parts. A music file is
 * cleared into the song, read by the reader chosen from its extension, then NotesToTrack groups
 * the notes into tracks, chains phrases, sets the length and fills the lyric items, and BuildBeats
 * lays beats over the tempo map up to that length. Loading and saving the song cache are handed to
 * music/SongCacheFile.
 */
#include "music/SongData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/SongAIUEO.h"
#include "music/SongCacheFile.h"
#include "music/SongReaderSMF.h"
#include "music/SongReaderUST.h"
#include "music/SongReaderVSQX.h"

namespace p2 {

namespace {

// A corrupt length or tempo must not produce millions of beats.
constexpr int kMaxBeats = 100000;

}  // namespace

// LengthSec is registered through its read accessor; the loaders set the length again in
// NotesToTrack from the notes.
void TSongInfo::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.Integer("Division", &TSongInfo::Division);
  b.Integer("TimeSigNumerator", &TSongInfo::TimeSigNumerator);
  b.Integer("TimeSigDenominator", &TSongInfo::TimeSigDenominator);
  b.FloatProperty("LengthSec", &TSongInfo::LengthSec);
}

// ---- TSongData

TSongData::TSongData() = default;
TSongData::~TSongData() = default;

void TSongData::Clear() {
  FTracks.Clear();  // tracks refer to notes: cleared first
  FNotes.Clear();
  FTempos.Clear();
  FBeats.Clear();
  // These match the member defaults, so a cleared song looks like a new one.
  FInfo.Division = 480;
  FInfo.TimeSigNumerator = 4;
  FInfo.TimeSigDenominator = 4;
  FInfo.FLengthSec = 0;
}

void TSongData::Assign(const TSongData& source) {
  // Without this check Clear would empty the source before anything is copied.
  if (&source == this) return;
  Clear();
  FInfo.Division = source.FInfo.Division;
  for (const auto& note : source.FNotes) FNotes.AddNew()->CopySavedFrom(*note);
  // Tracks are copied by index and name only: their note lists stay empty, and beats and length
  // are not copied, until NotesToTrack and BuildBeats run on the copy.
  for (const auto& track : source.FTracks) FTracks.AddTrackName(track->TrackIndex, track->TrackName);
  for (const auto& tempo : source.FTempos) FTempos.AddNew()->Assign(*tempo);
}

TMusicFormat TSongData::GetMusicFormatFromExt(const std::filesystem::path& file) {
  // The extension is lowered, so ".MID" reads as SMF; ".smf" gives None here.
  const std::string ext = LowerAscii(PathToUtf8(file.extension()));
  if (ext == ".mid" || ext == ".midi") return TMusicFormat::SMF;
  if (ext == ".ust") return TMusicFormat::UST;
  if (ext == ".vsq" || ext == ".vsqx") return TMusicFormat::VSQX;
  return TMusicFormat::None;
}

bool TSongData::LoadFromMusicFile(const std::filesystem::path& file) {
  // Cleared before the switch, so an unsupported extension returns false with an empty song.
  Clear();
  switch (GetMusicFormatFromExt(file)) {
    case TMusicFormat::SMF:
      TSongReaderSMF().LoadFromFile(file, *this);
      break;
    case TMusicFormat::UST:
      TSongReaderUST().LoadFromFile(file, *this);
      break;
    case TMusicFormat::VSQX:
      TSongReaderVSQX().LoadFromFile(file, *this);
      break;
    case TMusicFormat::None:
      return false;
  }
  // Reached only when the reader returns; a thrown error skips the building of tracks and beats.
  NotesToTrack();
  BuildBeats();
  return true;
}

void TSongData::NotesToTrack() {
  FTracks.Clear();
  FInfo.FLengthSec = 0;
  const TSongAIUEO dic;
  std::unordered_map<int32_t, size_t> notesOf;  // each track's list is sized once
  // First pass counts each track's notes so its list is reserved once.
  for (const auto& ptr : FNotes) ++notesOf[ptr->TrackIndex];
  std::unordered_map<int32_t, TSongTrackItem*> trackOf;
  for (const auto& ptr : FNotes) {
    TSongNoteItem& note = *ptr;
    // Open notes keep EndSec -1, so they never raise the length.
    if (note.EndSec > FInfo.FLengthSec) FInfo.FLengthSec = note.EndSec;
    // A reference into the map: the first note of a track finds a null entry and creates the
    // track.
    TSongTrackItem*& track = trackOf[note.TrackIndex];
    if (!track) {
      track = FTracks.AddTrackName(note.TrackIndex, "");
      track->Notes.Reserve(notesOf[note.TrackIndex]);
    }
    // The previous note is the track's last note in list order, so phrase chains follow the order
    // the notes were added in.
    ChainToPrevious(note, track->Notes.Count() > 0 ? &track->Notes.GetTracks(track->Notes.Count() - 1) : nullptr);
    track->Notes.Add(&note);
  }
  for (const auto& track : FTracks) {
    track->NoteToLyric(dic);
    track->LyricToAIUEO(dic);
  }
}

void TSongData::BuildBeats() {
  FBeats.Clear();
  // Without tempo events there are no beats, even when there are notes.
  if (FTempos.Count() == 0) return;
  const double lengthSec = FInfo.FLengthSec;
  int32_t beatIndex = 0;
  // Adds beats of `tempo` from `fromSec` while before `untilSec`; false when the cap is reached.
  const auto addBeats = [&](double tempo, double fromSec, double untilSec) {
    // The tempo is divided by one million to give seconds per beat: 500000 gives a step of 0.5 s,
    // so a segment from 0 to 3 s gets beats at 0, 0.5, …, 2.5.
    const double step = tempo / 1000000.0;
    // A zero, negative, NaN or infinite step skips only this segment; returning true lets later
    // segments add beats.
    if (!(step > 0) || !std::isfinite(step)) return true;
    for (double t = fromSec; t < untilSec; t += step) {
      // beatIndex is shared by all segments, so the cap holds for the whole song.
      if (beatIndex >= kMaxBeats) return false;
      TSongTempoItem* beat = FBeats.AddNew();
      beat->Sec = t;
      beat->Delta = -1;
      beat->Tempo = tempo;
      beat->Index = beatIndex++;
    }
    return true;
  };
  // Before a first tempo event that is not at the start, notes run at the
  // initial tempo: so do the beats.
  const double firstSec = FTempos.GetTempos(0).Sec;
  // Example: first tempo event at 2 s in a 10 s song gives default-tempo beats from 0 up to 2 s.
  if (firstSec > 0 && !addBeats(kDefaultTempo, 0, std::min(lengthSec, firstSec))) return;
  for (int j = 0; j < FTempos.Count(); ++j) {
    const TSongTempoItem& tempo = FTempos.GetTempos(j);
    // Tempo events are taken in list order; once one starts at or after the end of the song, no
    // later segment adds beats.
    if (lengthSec <= tempo.Sec) return;
    const double segmentEnd = j + 1 < FTempos.Count() ? FTempos.GetTempos(j + 1).Sec : lengthSec;
    if (!addBeats(tempo.Tempo, tempo.Sec, std::min(lengthSec, segmentEnd))) return;
  }
}

void TSongData::LoadFromFile(const std::filesystem::path& file) { LoadSongCacheFile(file, *this); }

void TSongData::LoadFromStrings(const TStrings& lines) { LoadSongCacheLines(lines, *this); }

void TSongData::SaveToFile(const std::filesystem::path& file) const { SaveSongCacheFile(*this, file); }

void TSongData::SaveToStrings(TStrings& lines) const { SaveSongCacheLines(*this, lines); }

}  // namespace p2
