/*
 * Tests the lip-sync entry list and the choice of track for a new entry. The list tests save
 * entries through SaveToFile, read text through DeserializeFromText, and insert entries at an
 * index, checking the TrackIndex default of 1. The track tests write UST, VSQX and MIDI songs into
 * a temporary folder, load each with LoadFromMusicFile, and compare NewLipSyncTrackIndex with the
 * expected track.
 */
#include "music/MusicLipSync.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>

#include "common/SongBytes.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/MusicLipSyncPage.h"
#include "music/SongData.h"

using namespace p2;

namespace {

TEST(MusicLipSyncList, NewEntrySavedAtOnceHasTrackOneAndEmptyTexts) {
  p2test::TempDir dir;
  TMusicLipSyncList list;
  list.Filename = PathToUtf8(dir / "LipSync.Ini");
  list.AddNew();
  list.SaveToFile();
  // The saved file starts with a UTF-8 byte order mark. It is cut off before the text is split
  // into lines.
  const auto lines = SplitLines(ReadFileBytes(dir / "LipSync.Ini").substr(kUtf8Bom.size()));
  // A new entry writes empty Caption and Hint keys and TrackIndex 1.
  EXPECT_EQ(lines, (std::vector<std::string>{"[0]", "Caption=", "Hint=", "TrackIndex=1"}));
}

TEST(MusicLipSyncList, EntryWithoutTrackLineLoadsWithTrackOne) {
  TMusicLipSyncList list;
  // The first entry has no TrackIndex key and gets 1. The second keeps its own 3.
  list.DeserializeFromText("[0]\r\nCaption=Vocal\r\nHint=\r\n[1]\r\nCaption=Chorus\r\nTrackIndex=3\r\n");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetLipSyncs(0)->Caption, "Vocal");
  EXPECT_EQ(list.GetLipSyncs(0)->TrackIndex, 1);
  EXPECT_EQ(list.GetLipSyncs(1)->TrackIndex, 3);
}

TEST(MusicLipSyncList, InsertNewPlacesDefaultsAtIndexAndBadIndexRaises) {
  TMusicLipSyncList list;
  list.AddNew()->TrackIndex = 5;
  list.AddNew()->TrackIndex = 6;
  // The inserted entry takes index 1 with default values, and the entry that was there moves to
  // index 2.
  TMusicLipSyncItem* inserted = list.InsertNew(1);
  EXPECT_EQ(list.GetLipSyncs(1), inserted);
  EXPECT_EQ(inserted->TrackIndex, 1);
  EXPECT_EQ(list.GetLipSyncs(2)->TrackIndex, 6);
  // The list has three entries, so index 3 and index −1 both throw out_of_range.
  EXPECT_THROW(list.GetLipSyncs(3), std::out_of_range);
  EXPECT_THROW(list.GetLipSyncs(-1), std::out_of_range);
}

// ---- the track a new entry starts on ------------------------------------------

using p2test::Bytes;
using p2test::Chunk;

// A track chunk: the tempo (120 per minute) when asked, then one sung quarter note per key.
std::string MidiTrack(bool tempo, std::initializer_list<int> keys) {
  std::string events = tempo ? Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) : "";
  for (int key : keys)
    events += Bytes({0x00, 0xFF, 0x05, 0x03}) + "ら" + Bytes({0x00, 0x90, key, 100, 0x83, 0x60, 0x80, key, 0});
  // The track's events are wrapped in an "MTrk" chunk.
  return Chunk("MTrk", events + Bytes({0x00, 0xFF, 0x2F, 0x00}));
}

std::string Midi(const std::vector<std::string>& tracks) {
  // The header chunk's track count comes from tracks.size().
  std::string file = Chunk("MThd", Bytes({0, 1, 0, int(tracks.size()), 0x01, 0xE0}));
  for (const std::string& track : tracks) file += track;
  return file;
}

const char* const kUst =
    "[#SETTING]\r\nTempo=120\r\nTracks=1\r\n"
    "[#0000]\r\nLength=480\r\nLyric=さ\r\nNoteNum=60\r\n"
    "[#0001]\r\nLength=480\r\nLyric=ら\r\nNoteNum=62\r\n";

const char* const kVsqx = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<vsq4 xmlns="http://www.yamaha.co.jp/vocaloid/schema/vsq4/">
  <masterTrack><resolution>480</resolution><tempo><t>0</t><v>12000</v></tempo></masterTrack>
  <vsTrack><tNo>0</tNo><vsPart><t>0</t>
    <note><t>0</t><dur>480</dur><n>64</n><y>あ</y></note>
    <note><t>480</t><dur>480</dur><n>65</n><y>い</y></note>
  </vsPart></vsTrack>
</vsq4>
)";

// The expected tracks follow one rule. Track 1 is chosen when it has notes; otherwise the first
// track with notes; and track 1 when no track has notes. For example, notes on tracks 0 and 1 give
// 1, and notes first on track 2 give 2.
TEST(NewLipSyncTrack, TheFirstTrackThatSingsUnlessTrackOneDoes) {
  const struct {
    const char* name;
    std::string bytes;
    int32_t track;
  } cases[] = {
      {"song.ust", kUst, 0},
      {"song.vsqx", kVsqx, 0},
      {"notes-on-track-0.mid", Midi({MidiTrack(true, {60, 62})}), 0},
      {"tempo-track-0.mid", Midi({MidiTrack(true, {}), MidiTrack(false, {60, 62})}), 1},
      {"notes-on-0-and-1.mid", Midi({MidiTrack(true, {48}), MidiTrack(false, {60})}), 1},
      {"notes-from-track-2.mid",
       Midi({MidiTrack(true, {}), MidiTrack(false, {}), MidiTrack(false, {60}), MidiTrack(false, {64})}), 2},
      {"tempo-only.mid", Midi({MidiTrack(true, {})}), 1},
  };
  p2test::TempDir dir;
  for (const auto& c : cases) {
    WriteFileAtomic(dir / c.name, c.bytes);
    TSongData song;
    ASSERT_TRUE(song.LoadFromMusicFile(dir / c.name)) << c.name;
    EXPECT_EQ(NewLipSyncTrackIndex(song), c.track) << c.name;
  }
  // An empty song has no notes at all, so the default track 1 is returned.
  EXPECT_EQ(NewLipSyncTrackIndex(TSongData()), 1) << "no song";
}

}  // namespace
