/*
 * Writes the song object's effect: script name, song file and, when set, the lip-sync track.
 */
#include "music/AliasManagerScriptSong.h"

namespace p2 {

void TAliasManagerScriptSong::SaveSectionsToAlias(TAliasStringList& s) const {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "ソング入力@Pelmora2_Script");
  s.AddKeyValue("ファイル", FileName);
  if (LipSync) s.AddKeyValue("トラック", LipSync->TrackIndex);
}

}  // namespace p2
