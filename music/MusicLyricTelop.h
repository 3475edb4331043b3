#pragma once
// The lyric caption document: the lyric text, its lines with their groups
// and timing, caption styles and row settings, kept in
// "LyricTelopData.lyrictelop" as nested section files.

#include <string>

#include "foundation/RTTIPersistent.h"
#include "music/MusicLyricTelopConfigRow.h"
#include "music/MusicLyricTelopConfigStyle.h"
#include "music/MusicLyricTelopList.h"
#include "music/MusicLyricTelopWord.h"

namespace p2 {

inline constexpr const char* kLyricTelopFileName = "LyricTelopData.lyrictelop";

class TMusicLyricTelopBase : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TMusicLyricTelopBase, TRTTIPersistentIni)
  std::string Lyric;  // the whole lyric text as typed, lines separated by line breaks
};

class TMusicLyricTelop : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TMusicLyricTelop, TRTTIPersistentIni)

  TMusicLyricTelopBase Base;
  TMusicLyricTelopList Lines;
  TMusicLyricTelopGroupListEx Syncs;  // every group of every line, rebuilt by UpdateFromLyrics
  TMusicLyricTelopList FLyricWorks;
  TMusicLyricTelopConfigStyleList Styles;
  TMusicLyricTelopConfigRowList Rows;

  // Empties everything but Base.
  void Clear();
  // False (document cleared) when Filename names no readable file. Never
  // throws: a file that is there but cannot be read leaves its error in
  // ReadError, and saving over it is refused.
  bool LoadFromFile() override;
  // UTF-8 with a signature, CR LF; throws std::runtime_error when it cannot be
  // written, would be too large for LoadFromFile to read again, or could not
  // be read by the last load.
  bool SaveToFile() override;
  void LoadFromStrings(const TStrings& src);
  void SaveToStrings(TStrings& dest) const;

  // Merges edited lyric lines, keeping the analysis and timing of lines whose
  // text (with its occurrence number) is still present.
  void UpdateFromLyrics(const TStrings& lyrics);
  // Spreads every group's span over its characters.
  void UpdateTime();
  // Draws every character and places every line on a frame of this size.
  void MakeLyricBitmap(int width, int height);
  // Draws every character with the document's styles, without placing it.
  void LayoutAndRender();
  // Caption length: the last group end plus the first row's EndOffset.
  double MaxSec() const;

  void EnsureStyle();
  void EnsureRow();

 private:
  void ReanalyseLines();
  void CollectGroups();
};

}  // namespace p2
