/*
 * Checks the alias text a song-input object writes: layer, frame range, effect name and music
 * file, with a track line added only when a lip-sync entry is attached, carrying that entry's
 * TrackIndex.
 */
#include "music/AliasManagerScriptSong.h"

#include <gtest/gtest.h>

#include "common/CrLfLines.h"

using namespace p2;
using p2test::Lines;

namespace {

std::string TextOf(const TAliasManagerObjectItem& object) {
  TAliasStringList s;
  object.SaveToAlias(s);
  return s.SaveToText();
}

TEST(AliasObjects, SongInputNamesTheTrackOnlyWithALipSyncEntry) {
  TAliasManagerScriptSong song;
  song.FileName = "/s/song.ust";
  const std::string head = Lines(
      {"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=ソング入力@Pelmora2_Script", "ファイル=/s/song.ust"});
  EXPECT_EQ(TextOf(song), head);
  TMusicLipSyncItem lipSync;
  lipSync.TrackIndex = 4;
  song.LipSync = &lipSync;
  EXPECT_EQ(TextOf(song), head + "トラック=4\r\n");
}

}  // namespace
