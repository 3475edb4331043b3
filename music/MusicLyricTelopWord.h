#pragma once
// Groups and words of a caption line. A group is one unit of
// synchronisation (a character or a bracketed word with its reading); its
// words are the single characters, the reading's characters and the note
// spans it was timed to.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Bitmap.h"
#include "foundation/RTTIPersistent.h"
#include "music/MusicLyricTelopConfigStyle.h"

namespace p2 {

class TMusicLyricTelopWordItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TMusicLyricTelopWordItem, TRTTIPersistentIni)

  std::string Text;  // one character; empty for sync slots and notes
  double StartSec = 0.0;
  double EndSec = 0.0;
  int LineIndex = 0;
  int GroupIndex = 0;
  int WordIndex = 0;
  int IndexInGroup = 0;
  TMusicLyricTelopWordItem* Sync = nullptr;  // unused
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  std::shared_ptr<const Bitmap> BitmapBefore;
  std::shared_ptr<const Bitmap> BitmapAfter;
  bool IsRubi = false;
  TMusicLyricTelopConfigStyleList* Styles = nullptr;  // the document's, set at layout
  int StyleIndex = 0;

  // Draws the character's two bitmaps with its style; sets Width and Height.
  void LayoutAndRender();
  void Sanitize();
};

class TMusicLyricTelopWordList : public TRTTIPersistentIniList<TMusicLyricTelopWordItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TMusicLyricTelopWordItem* GetWords(int index) const;
  // Word sections "<0>", "<1>", ...
  void LoadFromStrings(const TStrings& src);
  void SaveToStrings(TStrings& dest) const;
};

class TMusicLyricTelopGroupItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TMusicLyricTelopGroupItem, TRTTIPersistentIni)

  TMusicLyricTelopWordList Lyrics;
  TMusicLyricTelopWordList Rubis;
  TMusicLyricTelopGroupItem* LinkedRubi = nullptr;  // unused
  TMusicLyricTelopWordList Syncs;                   // note spans taken
  double StartSec = 0.0;
  double EndSec = 0.0;
  int EndSyncIndex = -1;
  int StartSyncIndex = -1;
  int LyricGroupIndex = 0;
  int SyncScale = 1;  // notes taken: > 0 that many, 0 none, < 0 a share of one
  bool Synced = false;

  std::string Lyric() const;
  void AddSyncNote(double noteStart, double noteEnd);
  // Spreads the group's span evenly over its characters, then its reading.
  void UpdateTime();
  void ApplySyncToLyricTiming();
  void ApplySyncToRubiTiming();
  void Sanitize();
};

class TMusicLyricTelopGroupList : public TRTTIPersistentIniList<TMusicLyricTelopGroupItem> {
 public:
  TMusicLyricTelopGroupItem* GetGroups(int index) const;
  // Group sections "(Base_j)", "(Lyric_j)", "(Rubi_j)", "(Sync_j)".
  void LoadFromStrings(const TStrings& src);
  void SaveToStrings(TStrings& dest) const;
};

// Every group of every line, in order; does not own them.
class TMusicLyricTelopGroupListEx {
 public:
  void Add(TMusicLyricTelopGroupItem* group) { FItems.push_back(group); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMusicLyricTelopGroupItem* GetGroups(int index) const;
  int IndexOfGroup(const TMusicLyricTelopGroupItem* group) const;

 private:
  std::vector<TMusicLyricTelopGroupItem*> FItems;
};

// Words k of `words` get StartSec + k*d .. StartSec + (k+1)*d, d = span / count.
void SpreadSpan(TMusicLyricTelopWordList& words, double startSec, double endSec);

}  // namespace p2
