#include "music/MusicAliasSyncBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "music/AliasList.h"
#include "music/MusicAliasSync.h"
#include "music/SongData.h"
#include "music/SongTempo.h"

namespace p2 {

namespace {

// Whole frames before `sec`, immune to noise such as 1.0 / (1/30) = 29.999...
int32_t FrameAt(double sec, double frameSec) { return static_cast<int32_t>(std::floor(sec / frameSec + 1e-7)); }

// The copy's first frame value becomes start and its last end; an object
// needs both, so a template with fewer than two values gets exactly these.
void SetCopyFrames(TAliasFrameList& frames, int32_t start, int32_t end) {
  if (frames.Count() < 2) {
    frames.Clear();
    frames.AddNew();
    frames.AddNew();
  }
  frames.Items(0)->Frame = start;
  frames.Items(frames.Count() - 1)->Frame = end;
}

}  // namespace

bool TMusicAliasSyncBuilder::Build(TALiasList& alias, const TSongData& song, const TMusicAliasSync& config,
                                   double frameSec) {
  FAlias = &alias;
  FSong = &song;
  FConfig = &config;
  FTickSec = frameSec > 0 ? frameSec : GetFrameSeconds();
  FUnbuilt.clear();
  if (config.SyncStyle == kAliasSyncByTempo) BuildTempo();
  return true;
}

double TMusicAliasSyncBuilder::BeatSecAt(const TSongData& song, double sec) {
  double tempo = kDefaultTempo;
  for (const auto& event : song.Tempos()) {
    if (event->Sec > sec) break;
    if (event->Tempo > 0) tempo = event->Tempo;
  }
  return tempo / 1000000.0;
}

bool TMusicAliasSyncBuilder::LoadTemplate(TALiasList& templ) {
  const std::string& file = FConfig->AliasSyncFile;
  std::error_code error;
  if (file.empty()) {
    FUnbuilt = "同期させるオブジェクトが設定されていません。";
    return false;
  }
  if (!fs::is_regular_file(PathFromUtf8(file), error)) {
    FUnbuilt = "オブジェクトのファイル「" + file + "」が見つかりません。";
    return false;
  }
  templ.LoadFromAlias(file);
  if (templ.Count() > 0) return true;
  FUnbuilt = "「" + file + "」にオブジェクトがありません。";
  return false;
}

const TSongNoteListEx* TMusicAliasSyncBuilder::TrackNotes() {
  const int trackIndex = FSong->Tracks().IndexOfTrack(FConfig->TrackIndex);
  if (trackIndex >= 0 && FSong->Tracks().GetTracks(trackIndex).Notes.Count() > 0)
    return &FSong->Tracks().GetTracks(trackIndex).Notes;
  FUnbuilt = FSong->Notes().Count() == 0 ? "曲に音符がありません。"
                                         : "トラック " + std::to_string(FConfig->TrackIndex) + " に音符がありません。";
  return nullptr;
}

void TMusicAliasSyncBuilder::BuildTempo() {
  TALiasList templ;
  if (!LoadTemplate(templ) || !(FTickSec > 0)) return;
  const TSongNoteListEx* notes = TrackNotes();
  if (!notes) return;
  double t = notes->GetTracks(0).StartSec;
  const double last = notes->GetTracks(notes->Count() - 1).StartSec;
  const double beat = BeatSecAt(*FSong, t);
  // A beat that lands on the last note only by rounding still counts.
  for (int copies = 0; copies < kMaxAliasSyncCopies && t <= last + 1e-9; ++copies) {
    const int32_t start = FrameAt(t, FTickSec);
    t += beat;
    // A beat shorter than a frame still gives a one-frame copy.
    const int32_t end = std::max(start, FrameAt(t, FTickSec) - 1);
    TALiasItem* copy = FAlias->AddNew();
    copy->Assign(*templ.Items(0));
    SetCopyFrames(copy->Frames, start, end);
  }
}

}  // namespace p2
