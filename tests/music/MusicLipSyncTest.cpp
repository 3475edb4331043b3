#include "music/MusicLipSync.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;

namespace {

TEST(MusicLipSyncList, NewEntrySavedAtOnceHasTrackOneAndEmptyTexts) {
  p2test::TempDir dir;
  TMusicLipSyncList list;
  list.Filename = PathToUtf8(dir / "LipSync.Ini");
  list.AddNew();
  list.SaveToFile();
  const auto lines = SplitLines(ReadFileBytes(dir / "LipSync.Ini").substr(kUtf8Bom.size()));
  EXPECT_EQ(lines, (std::vector<std::string>{"[0]", "Caption=", "Hint=", "TrackIndex=1"}));
}

TEST(MusicLipSyncList, EntryWithoutTrackLineLoadsWithTrackOne) {
  TMusicLipSyncList list;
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
  TMusicLipSyncItem* inserted = list.InsertNew(1);
  EXPECT_EQ(list.GetLipSyncs(1), inserted);
  EXPECT_EQ(inserted->TrackIndex, 1);
  EXPECT_EQ(list.GetLipSyncs(2)->TrackIndex, 6);
  EXPECT_THROW(list.GetLipSyncs(3), std::out_of_range);
  EXPECT_THROW(list.GetLipSyncs(-1), std::out_of_range);
}

}  // namespace
