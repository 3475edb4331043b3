#include "music/SongTrack.h"

#include <string>

#include "foundation/StringUtils.h"
#include "music/SongAIUEO.h"
#include "music/SongListIndex.h"

namespace p2 {

// ---- TSongTrackItem

void TSongTrackItem::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.String("TrackName", &TSongTrackItem::TrackName);
  b.Integer("TrackIndex", &TSongTrackItem::TrackIndex);
}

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

namespace {

// The characters of a note's lyric that are sung.
std::u32string VoicedCharacters(const std::string& lyric, const TSongAIUEO& dic) {
  std::u32string voiced;
  for (char32_t c : Utf8ToUtf32(NormalizeLyricToPhoneme(lyric)))
    if (dic.IsVoice(Utf32ToUtf8(std::u32string_view(&c, 1)))) voiced += c;
  return voiced;
}

// A lyric item of `note` for one sung character. Its lyric and vowel start
// as texts of their own, never as copies of the note's: a copy overwritten
// by one character keeps the room of the whole lyric, in every item.
void AddLyricItem(TSongNoteList& lyrics, const TSongNoteItem& note, char32_t character, double startSec,
                  double endSec) {
  TSongNoteItem* item = lyrics.AddNew();
  item->StartSec = startSec;
  item->EndSec = endSec;
  item->Key = note.Key;
  item->Velocity = note.Velocity;
  item->TrackIndex = note.TrackIndex;
  item->Lyric = Utf32ToUtf8(std::u32string_view(&character, 1));
}

}  // namespace

// The vowels of the items are set by LyricToAIUEO, which runs next.
void TSongTrackItem::NoteToLyric(const TSongAIUEO& dic) {
  Lyrics.Clear();
  for (TSongNoteItem* note : Notes) {
    const std::u32string voiced = VoicedCharacters(note->Lyric, dic);
    if (voiced.empty()) continue;
    const double span = (note->EndSec - note->StartSec) / double(voiced.size());
    for (size_t k = 0; k < voiced.size(); ++k) {
      const double startSec = note->StartSec + span * double(k);
      AddLyricItem(Lyrics, *note, voiced[k], startSec, startSec + span);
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
  if (index < 0 || index >= Count()) ThrowSongListIndex("TSongTrackList", index, Count());
  return *FItems[size_t(index)];
}

int TSongTrackList::IndexOfTrack(int32_t trackIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->TrackIndex == trackIndex) return i;
  return -1;
}

}  // namespace p2
