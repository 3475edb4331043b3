#include "music/SongTrack.h"

#include <vector>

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
  if (index < 0 || index >= Count()) ThrowSongListIndex("TSongTrackList", index, Count());
  return *FItems[size_t(index)];
}

int TSongTrackList::IndexOfTrack(int32_t trackIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->TrackIndex == trackIndex) return i;
  return -1;
}

}  // namespace p2
