#include "music/SongData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "music/SongAIUEO.h"
#include "music/SongNoteSlab.h"
#include "music/SongReaderSMF.h"
#include "music/SongReaderUST.h"
#include "music/SongReaderVSQX.h"

namespace p2 {

namespace {

// A corrupt length or tempo must not produce millions of beats.
constexpr int kMaxBeats = 100000;
constexpr double kGapToleranceSec = 1e-9;

[[noreturn]] void ThrowIndex(const char* list, int index, int count) {
  throw std::out_of_range(std::string(list) + ": index " + std::to_string(index) + " is outside 0.." +
                          std::to_string(count - 1));
}

double TicksToSec(double ticks, double tempo, int32_t division) {
  return division > 0 ? ticks / division * tempo / 1000000.0 : 0.0;
}

// The first item with StartSec <= sec < EndSec; -1 when none.
template <class Items>
int IndexOfItemAt(const Items& items, double sec) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->StartSec <= sec && sec < items[i]->EndSec) return static_cast<int>(i);
  return -1;
}

// Links `item` to the item before it on its track when they form one phrase.
void ChainToPrevious(TSongNoteItem& item, TSongNoteItem* prev) {
  item.PrevNote = nullptr;
  item.PrevCnt = 0;
  if (prev && IsPhraseContinued(prev->EndSec, item.StartSec)) {
    item.PrevNote = prev;
    item.PrevCnt = prev->PrevCnt + 1;
  }
}

}  // namespace

bool IsPhraseContinued(double prevEndSec, double startSec) {
  return startSec - prevEndSec < kPhraseGapSec - kGapToleranceSec;
}

// ---- TSongInfo, TSongNoteItem, TSongTrackItem, TSongTempoItem properties

void TSongInfo::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.Integer("Division", &TSongInfo::Division);
  b.Integer("TimeSigNumerator", &TSongInfo::TimeSigNumerator);
  b.Integer("TimeSigDenominator", &TSongInfo::TimeSigDenominator);
  b.FloatProperty("LengthSec", &TSongInfo::LengthSec);
}

void TSongNoteItem::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.Float("StartSec", &TSongNoteItem::StartSec);
  b.Float("EndSec", &TSongNoteItem::EndSec);
  b.Integer("Key", &TSongNoteItem::Key);
  b.String("Lyric", &TSongNoteItem::Lyric);
  b.Integer("Velocity", &TSongNoteItem::Velocity);
  b.Integer("TrackIndex", &TSongNoteItem::TrackIndex);
  b.String("LyricAIUEO", &TSongNoteItem::LyricAIUEO);
}

static_assert(alignof(TSongNoteItem) <= alignof(void*), "the note slab aligns for pointers only");

void* TSongNoteItem::operator new(size_t size) { return AllocateSongNote(size); }

void TSongNoteItem::operator delete(void* note, size_t size) { FreeSongNote(note, size); }

void TSongNoteItem::CopySavedFrom(const TSongNoteItem& source) {
  StartSec = source.StartSec;
  EndSec = source.EndSec;
  Key = source.Key;
  Lyric = source.Lyric;
  Velocity = source.Velocity;
  TrackIndex = source.TrackIndex;
  LyricAIUEO = source.LyricAIUEO;
}

void TSongTrackItem::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.String("TrackName", &TSongTrackItem::TrackName);
  b.Integer("TrackIndex", &TSongTrackItem::TrackIndex);
}

void TSongTempoItem::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.Integer("Delta", &TSongTempoItem::Delta);
  b.Float("Tempo", &TSongTempoItem::Tempo);
  b.Float("Sec", &TSongTempoItem::Sec);
  b.Integer("Index", &TSongTempoItem::Index);
}

// ---- TSongNoteList

void TSongNoteList::Clear() {
  TRTTIPersistentIniList<TSongNoteItem>::Clear();
  FIndexedCount = 0;
  FStartSlots.clear();
  FStartUsed = 0;
  FStartRoom = 0;
  FOpenByTrackKey.clear();
}

uint64_t TSongNoteList::StartHashOf(int32_t trackIndex, double startSec) {
  if (startSec == 0) startSec = 0;  // -0.0 and 0.0 are one start
  uint64_t h = 0;
  std::memcpy(&h, &startSec, sizeof h);
  h ^= uint64_t(uint32_t(trackIndex)) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

bool TSongNoteList::HasStart(const TSongNoteItem& note, int32_t trackIndex, double startSec) const {
  return note.TrackIndex == trackIndex && note.StartSec == startSec;
}

size_t TSongNoteList::FindStartSlot(uint64_t hash, int32_t trackIndex, double startSec, bool& stale) const {
  const uint32_t tag = uint32_t(hash >> 32);
  const size_t mask = FStartSlots.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const TStartSlot& slot = FStartSlots[i];
    if (slot.Index < 0) return i;
    if (slot.Tag != tag) continue;
    if (slot.Index < Count() && HasStart(*FItems[size_t(slot.Index)], trackIndex, startSec)) return i;
    stale = true;
  }
}

// Files the note at `index` as the last one with its start; the table has room.
void TSongNoteList::FileStart(int index) {
  const TSongNoteItem& n = *FItems[size_t(index)];
  if (std::isnan(n.StartSec)) return;
  const uint64_t hash = StartHashOf(n.TrackIndex, n.StartSec);
  bool stale = false;
  TStartSlot& slot = FStartSlots[FindStartSlot(hash, n.TrackIndex, n.StartSec, stale)];
  if (slot.Index < 0) ++FStartUsed;
  slot = {index, uint32_t(hash >> 32)};
}

// Room for `room` starts, at most three quarters full so probes stay short
// and always end.
void TSongNoteList::ResizeStartTable(size_t room) {
  size_t size = 16;
  while (size * 3 < room * 4) size *= 2;
  std::vector<TStartSlot> slots;
  ReserveCommitted(slots, size);
  slots.resize(size);
  FStartSlots = std::move(slots);
  FStartUsed = 0;
  FStartRoom = size * 3 / 4;
}

void TSongNoteList::RebuildIndex() {
  ResizeStartTable(std::max(size_t(Count()), FStartRoom));
  FOpenByTrackKey.clear();
  for (int i = 0; i < Count(); ++i) {
    FileStart(i);
    const TSongNoteItem& n = *FItems[size_t(i)];
    if (n.EndSec < 0) FOpenByTrackKey[TrackKeyOf(n.TrackIndex, n.Key)].push_back(i);
  }
  FIndexedCount = Count();
}

void TSongNoteList::EnsureIndex() {
  if (FIndexedCount != Count()) RebuildIndex();
}

int TSongNoteList::IndexOfStartSec(int32_t trackIndex, double startSec) {
  if (std::isnan(startSec)) return -1;
  EnsureIndex();
  if (FStartSlots.empty()) return -1;
  const uint64_t hash = StartHashOf(trackIndex, startSec);
  bool stale = false;
  int found = FStartSlots[FindStartSlot(hash, trackIndex, startSec, stale)].Index;
  if (found < 0 && stale) {
    RebuildIndex();  // an item was changed behind the list's back
    found = FStartSlots[FindStartSlot(hash, trackIndex, startSec, stale)].Index;
  }
  return found;
}

int TSongNoteList::IndexOfTrackKey(int32_t trackIndex, int32_t key) {
  EnsureIndex();
  const auto it = FOpenByTrackKey.find(TrackKeyOf(trackIndex, key));
  if (it == FOpenByTrackKey.end()) return -1;
  std::vector<int>& open = it->second;
  while (!open.empty()) {
    const TSongNoteItem& n = *FItems[size_t(open.back())];
    if (n.TrackIndex == trackIndex && n.Key == key && n.EndSec < 0) return open.back();
    open.pop_back();  // closed or re-keyed since
  }
  return -1;
}

void TSongNoteList::Reserve(int count) {
  if (count <= Count()) return;
  ReserveCommitted(FItems, size_t(count));
  if (size_t(count) > FStartRoom) {
    FStartRoom = size_t(count);
    FIndexedCount = -1;  // refiled in a table of that room on the next lookup
  }
}

TSongNoteItem* TSongNoteList::NewNote(int32_t trackIndex, double startSec, int32_t key) {
  EnsureIndex();
  TSongNoteItem* note = AddNew();
  note->TrackIndex = trackIndex;
  note->StartSec = startSec;
  note->EndSec = -1;
  note->Key = key;
  const int index = Count() - 1;
  if (FStartUsed >= FStartRoom) {
    FStartRoom = 2 * size_t(Count());
    RebuildIndex();
    return note;
  }
  FileStart(index);
  FOpenByTrackKey[TrackKeyOf(trackIndex, key)].push_back(index);
  FIndexedCount = Count();
  return note;
}

// Files an open note under its (new) key, keeping the indexes ascending.
void TSongNoteList::ReindexOpen(int index, int32_t oldKey) {
  const TSongNoteItem& n = *FItems[size_t(index)];
  if (n.EndSec >= 0 || n.Key == oldKey) return;
  std::vector<int>& open = FOpenByTrackKey[TrackKeyOf(n.TrackIndex, n.Key)];
  open.insert(std::upper_bound(open.begin(), open.end(), index), index);
}

void TSongNoteList::AddNoteOn(int32_t trackIndex, int32_t key, int32_t velocity, double startSec) {
  const int found = IndexOfStartSec(trackIndex, startSec);
  if (found < 0) {
    NewNote(trackIndex, startSec, key)->Velocity = velocity;
    return;
  }
  TSongNoteItem* note = FItems[size_t(found)].get();
  const int32_t oldKey = note->Key;
  note->Key = key;
  note->Velocity = velocity;
  ReindexOpen(found, oldKey);
}

void TSongNoteList::AddLyric(int32_t trackIndex, double startSec, const std::string& lyric) {
  const int found = IndexOfStartSec(trackIndex, startSec);
  TSongNoteItem* note = found >= 0 ? FItems[size_t(found)].get() : NewNote(trackIndex, startSec, 0);
  note->Lyric = lyric;
}

void TSongNoteList::AddNoteOff(int32_t trackIndex, int32_t key, double timeSec) {
  const int index = IndexOfTrackKey(trackIndex, key);
  if (index >= 0) FItems[size_t(index)]->EndSec = timeSec;
}

int TSongNoteList::IndexOfSec(double sec) const { return IndexOfItemAt(FItems, sec); }

TSongNoteItem& TSongNoteList::GetNotes(int index) const {
  if (index < 0 || index >= Count()) ThrowIndex("TSongNoteList", index, Count());
  return *FItems[size_t(index)];
}

// ---- TSongNoteListEx

TSongNoteItem& TSongNoteListEx::GetTracks(int index) const {
  if (index < 0 || index >= Count()) ThrowIndex("TSongNoteListEx", index, Count());
  return *FItems[size_t(index)];
}

int TSongNoteListEx::IndexOfSec(double sec) const { return IndexOfItemAt(FItems, sec); }

// ---- lyric splitting

std::string NormalizeLyricToPhoneme(std::string_view lyric) {
  static const std::u32string kSmallChars = U"ゃゅょャュョぁぃぅぇ";
  const std::u32string chars = Utf8ToUtf32(lyric);
  std::u32string result;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (i + 1 < chars.size() && kSmallChars.find(chars[i + 1]) != std::u32string::npos) ++i;
    result += chars[i];
  }
  return Utf32ToUtf8(result);
}

void TSongTrackItem::NoteToLyric(const TSongAIUEO& dic) {
  Lyrics.Clear();
  for (TSongNoteItem* note : Notes) {
    std::vector<std::string> voiced;
    for (char32_t c : Utf8ToUtf32(NormalizeLyricToPhoneme(note->Lyric))) {
      std::string ch = Utf32ToUtf8(std::u32string(1, c));
      if (dic.IsVoice(ch)) voiced.push_back(std::move(ch));
    }
    if (voiced.empty()) continue;
    const double span = (note->EndSec - note->StartSec) / double(voiced.size());
    for (size_t k = 0; k < voiced.size(); ++k) {
      TSongNoteItem* item = Lyrics.AddNew();
      item->CopySavedFrom(*note);
      item->Lyric = std::move(voiced[k]);
      item->StartSec = note->StartSec + span * double(k);
      item->EndSec = item->StartSec + span;
    }
  }
}

void TSongTrackItem::LyricToAIUEO(const TSongAIUEO& dic) {
  TSongNoteItem* prev = nullptr;
  for (const auto& owned : Lyrics) {
    TSongNoteItem* item = owned.get();
    ChainToPrevious(*item, prev);
    if (!dic.IsLongVowel(item->Lyric))
      item->LyricAIUEO = dic.LyricToAIUEO(item->Lyric);
    else if (!prev || dic.IsLongVowel(prev->Lyric))
      item->LyricAIUEO = "a";
    else
      item->LyricAIUEO = dic.LyricToAIUEO(prev->Lyric);
    prev = item;
  }
}

// ---- TSongTrackList

TSongTrackItem* TSongTrackList::AddTrackName(int32_t trackIndex, const std::string& name) {
  TSongTrackItem* track = AddNew();
  track->TrackIndex = trackIndex;
  track->TrackName = name;
  return track;
}

TSongTrackItem& TSongTrackList::GetTracks(int index) const {
  if (index < 0 || index >= Count()) ThrowIndex("TSongTrackList", index, Count());
  return *FItems[size_t(index)];
}

int TSongTrackList::IndexOfTrack(int32_t trackIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->TrackIndex == trackIndex) return i;
  return -1;
}

// ---- TSongTempoList

void TSongTempoList::AddTempo(int32_t delta, double tempo, int32_t division) {
  if (!(tempo > 0) || !std::isfinite(tempo)) return;
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), delta,
                                   [](int32_t d, const std::unique_ptr<TSongTempoItem>& e) { return d < e->Delta; });
  auto item = std::make_unique<TSongTempoItem>();
  item->Delta = delta;
  item->Tempo = tempo;
  const int index = static_cast<int>(at - FItems.begin());
  FItems.insert(at, std::move(item));
  Retime(division, index);
}

// The first event lies where the default tempo puts its tick, so time never
// runs backwards when a file's first tempo event is not at tick 0.
void TSongTempoList::Retime(int32_t division, int from) {
  for (int i = std::max(from, 0); i < Count(); ++i) {
    TSongTempoItem& e = *FItems[size_t(i)];
    if (i == 0) {
      e.Sec = TicksToSec(double(e.Delta), kDefaultTempo, division);
    } else {
      const TSongTempoItem& p = *FItems[size_t(i - 1)];
      e.Sec = p.Sec + TicksToSec(double(e.Delta) - double(p.Delta), p.Tempo, division);
    }
  }
}

double TSongTempoList::DeltaToSec(int64_t delta, int32_t division) const {
  const auto after = std::upper_bound(FItems.begin(), FItems.end(), delta,
                                      [](int64_t d, const std::unique_ptr<TSongTempoItem>& e) { return d < e->Delta; });
  if (after == FItems.begin()) return TicksToSec(double(delta), kDefaultTempo, division);
  const TSongTempoItem& e = **(after - 1);
  return e.Sec + TicksToSec(double(delta) - double(e.Delta), e.Tempo, division);
}

TSongTempoItem& TSongTempoList::GetTempos(int index) const {
  if (index < 0 || index >= Count()) ThrowIndex("TSongTempoList", index, Count());
  return *FItems[size_t(index)];
}

// ---- TSongData

TSongData::TSongData() = default;
TSongData::~TSongData() = default;

void TSongData::Clear() {
  FTracks.Clear();  // tracks refer to notes: cleared first
  FNotes.Clear();
  FTempos.Clear();
  FBeats.Clear();
  FInfo.Division = 480;
  FInfo.TimeSigNumerator = 4;
  FInfo.TimeSigDenominator = 4;
  FInfo.FLengthSec = 0;
}

void TSongData::Assign(const TSongData& source) {
  if (&source == this) return;
  Clear();
  FInfo.Division = source.FInfo.Division;
  for (const auto& note : source.FNotes) FNotes.AddNew()->CopySavedFrom(*note);
  for (const auto& track : source.FTracks) FTracks.AddTrackName(track->TrackIndex, track->TrackName);
  for (const auto& tempo : source.FTempos) FTempos.AddNew()->Assign(*tempo);
}

TMusicFormat TSongData::GetMusicFormatFromExt(const std::filesystem::path& file) {
  const std::string ext = LowerAscii(PathToUtf8(file.extension()));
  if (ext == ".mid" || ext == ".midi") return TMusicFormat::SMF;
  if (ext == ".ust") return TMusicFormat::UST;
  if (ext == ".vsq" || ext == ".vsqx") return TMusicFormat::VSQX;
  return TMusicFormat::None;
}

bool TSongData::LoadFromMusicFile(const std::filesystem::path& file) {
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
  NotesToTrack();
  BuildBeats();
  return true;
}

void TSongData::NotesToTrack() {
  FTracks.Clear();
  FInfo.FLengthSec = 0;
  const TSongAIUEO dic;
  std::unordered_map<int32_t, size_t> notesOf;  // each track's list is sized once
  for (const auto& ptr : FNotes) ++notesOf[ptr->TrackIndex];
  std::unordered_map<int32_t, TSongTrackItem*> trackOf;
  for (const auto& ptr : FNotes) {
    TSongNoteItem& note = *ptr;
    if (note.EndSec > FInfo.FLengthSec) FInfo.FLengthSec = note.EndSec;
    TSongTrackItem*& track = trackOf[note.TrackIndex];
    if (!track) {
      track = FTracks.AddTrackName(note.TrackIndex, "");
      track->Notes.Reserve(notesOf[note.TrackIndex]);
    }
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
  if (FTempos.Count() == 0) return;
  const double lengthSec = FInfo.FLengthSec;
  int32_t beatIndex = 0;
  // Adds beats of `tempo` from `fromSec` while before `untilSec`; false when the cap is reached.
  const auto addBeats = [&](double tempo, double fromSec, double untilSec) {
    const double step = tempo / 1000000.0;
    if (!(step > 0) || !std::isfinite(step)) return true;
    for (double t = fromSec; t < untilSec; t += step) {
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
  if (firstSec > 0 && !addBeats(kDefaultTempo, 0, std::min(lengthSec, firstSec))) return;
  for (int j = 0; j < FTempos.Count(); ++j) {
    const TSongTempoItem& tempo = FTempos.GetTempos(j);
    if (lengthSec <= tempo.Sec) return;
    const double segmentEnd = j + 1 < FTempos.Count() ? FTempos.GetTempos(j + 1).Sec : lengthSec;
    if (!addBeats(tempo.Tempo, tempo.Sec, std::min(lengthSec, segmentEnd))) return;
  }
}

std::filesystem::path SongCacheFileOf(const std::filesystem::path& musicFile) {
  std::filesystem::path cache = musicFile;
  cache.replace_extension(".ini");
  return cache;
}

}  // namespace p2

// ---- the song cache file

namespace p2 {

namespace {

const char* const kOuterSections[] = {"Info", "Note", "Track", "Tempo", "Beat"};

// An inner section file: "{0}", the item's lines, "{1}", ...
template <class List>
TStrings NumberedBody(const List& list) {
  TStrings body;
  int index = 0;
  for (const auto& item : list) {
    body.push_back("{" + std::to_string(index++) + "}");
    SerializeObjectToStringsKeepBlanks(*item, body);
  }
  return body;
}

// Reads the inner sections "0", "1", ... in turn until the first missing number.
template <class List>
void LoadNumbered(const TStrings& body, List& list) {
  TSectionFileManager inner;
  inner.SetBrackets("{", "}");
  inner.LoadFromStrings(body);
  std::unordered_map<std::string_view, const TSectionItem*> byName;
  for (const auto& section : inner.Sections()) byName.emplace(section->FName, section.get());
  for (size_t i = 0;; ++i) {
    const auto it = byName.find(std::to_string(i));
    if (it == byName.end()) break;
    DeserializeObjectFromStrings(*list.AddNew(), it->second->FStrings);
  }
}

}  // namespace

void TSongData::SaveToStrings(TStrings& lines) const {
  TStrings info{"{Root}"};
  SerializeObjectToStringsKeepBlanks(FInfo, info);
  const TStrings bodies[] = {info, NumberedBody(FNotes), NumberedBody(FTracks), NumberedBody(FTempos),
                             NumberedBody(FBeats)};
  for (size_t i = 0; i < std::size(kOuterSections); ++i) {
    lines.push_back(std::string("[") + kOuterSections[i] + "]");
    lines.insert(lines.end(), bodies[i].begin(), bodies[i].end());
  }
}

void TSongData::SaveToFile(const std::filesystem::path& file) const {
  TStrings lines;
  SaveToStrings(lines);
  SaveLinesUtf8(file, lines);
}

void TSongData::LoadFromFile(const std::filesystem::path& file) {
  Clear();
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  LoadFromStrings(SplitLines(DecodeTextAutoEncoding(ReadFileBytes(file))));
}

// Tracks and beats are not read: both are rebuilt from the notes and tempos.
void TSongData::LoadFromStrings(const TStrings& lines) {
  Clear();
  TSectionFileManager outer;
  outer.LoadFromStrings(lines);
  if (const TSectionItem* info = outer.FindSection("Info")) {
    TSectionFileManager inner;
    inner.SetBrackets("{", "}");
    inner.LoadFromStrings(info->FStrings);
    if (const TSectionItem* root = inner.FindSection("Root")) DeserializeObjectFromStrings(FInfo, root->FStrings);
  }
  if (const TSectionItem* notes = outer.FindSection("Note")) LoadNumbered(notes->FStrings, FNotes);
  if (const TSectionItem* tempos = outer.FindSection("Tempo")) LoadNumbered(tempos->FStrings, FTempos);
  // Tick lookups need the tempo map in tick order; a file written here already is.
  FTempos.Sort([](const TSongTempoItem& a, const TSongTempoItem& b) { return a.Delta < b.Delta; });
  NotesToTrack();
  BuildBeats();
}

}  // namespace p2
