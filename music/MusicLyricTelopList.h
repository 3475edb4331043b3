#pragma once
// Caption lines: a line's text in the reading notation, its analysis into
// groups, characters and sync slots, and its placement on the frame.

#include <string>

#include "foundation/RTTIPersistent.h"
#include "music/MusicLyricTelopConfigRow.h"
#include "music/MusicLyricTelopConfigStyle.h"
#include "music/MusicLyricTelopSourceList.h"
#include "music/MusicLyricTelopWord.h"

namespace p2 {

enum TMusicLyricTelopAlign { mlaLeft, mlaCenter, mlaRight };

class TMusicLyricTelopItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TMusicLyricTelopItem, TRTTIPersistentIni)

  TMusicLyricTelopWordList Syncs;  // one slot per lyric character of the line
  TMusicLyricTelopGroupList Groups;
  TMusicLyricTelopSourceList Source;
  std::string Lyric;
  int Occur = 0;
  int TrackIndex = 0;
  bool LyricUpdate = false;
  TMusicLyricTelopConfigRowList* Rows = nullptr;  // the document's, set at layout
  int RowIndex = 0;
  int Row = 0;  // vertical slot counted upward from the bottom

  double StartSec() const;
  double EndSec() const;

  // Splits Lyric into pieces: "\x" a literal x, "[word](reading)",
  // "c(reading)", else one character per piece.
  void ParseSource();
  // Rebuilds Source, Groups and Syncs from Lyric.
  void AnalyzeLyricLine();

  // Sections "{Base}", "{Group}", "{Sync}".
  void LoadFromStrings(const TStrings& src);
  void SaveToStrings(TStrings& dest) const;

  void LayoutAndRender(TMusicLyricTelopConfigStyleList& styles, TMusicLyricTelopConfigRowList& rows);
  void LayoutWords(int baseX, int baseY, int areaWidth, int areaHeight, TMusicLyricTelopAlign align);
  void ApplySyncTimeToGroupsAndWords();
  void Sanitize();

 private:
  void BuildGroups();
  void SplitLyricWords();
  void SplitRubiWords();
  void BuildSyncWords();
  void UpdateGroupSyncRange();
  void PlaceLyricWords(int baseX, int baseY, int areaWidth, int areaHeight, TMusicLyricTelopAlign align);
  void PlaceRubiWords();
};

class TMusicLyricTelopList : public TRTTIPersistentIniList<TMusicLyricTelopItem> {
 public:
  TMusicLyricTelopItem* GetLines(int index) const;
  // One line per string, with Lyric set to it.
  void SetLyrics(const TStrings& lyrics);
  // Occur of each line: how many earlier lines have exactly its text.
  void BuildLyricOccur();
  int IndexOfLyric(const std::string& lyric) const;
  int IndexOfLyricOccur(const std::string& lyric, int occur) const;
  // Becomes the lines of `works`, in their order: for each, this list's line
  // of the same text and occurrence (LyricUpdate off) or a new line (on).
  // Lines that no work names are dropped. Both lists have their occurrences.
  void AlignTo(const TMusicLyricTelopList& works);
};

}  // namespace p2
