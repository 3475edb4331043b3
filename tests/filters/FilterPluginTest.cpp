// The two filter plug-ins loaded through the stand-in editor, as the editor
// loads them: the host writes item values, then runs the video callback.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/RunCommand.h"
#include "common/SharedAreaTestScope.h"
#include "foundation/StringUtils.h"
#include "host/FilterDriver.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

// Both paths sit under the build tree given by P2_BINARY_DIR, and each test loads the shared
// object straight from there.
const std::string kLipSyncSong = P2_BINARY_DIR "/filters/Pelmora2_Filter_LipSyncSong.so";
const std::string kFace = P2_BINARY_DIR "/filters/Pelmora2_Filter_Face.so";

// The expected default, range and step of one track item; EXPECT_EQ compares these doubles
// exactly, so they must equal what the plug-in writes into its table.
struct TItemSpec {
  const char* name;
  double value, min, max, step;
};

// Items are listed in declaration order, because the table test compares the plug-in's items to
// these by index.
struct TFilterSpec {
  std::string path;
  const char* name;
  const char* label;
  const char* information;
  std::vector<TItemSpec> items;
};

// On the song filter, the reference layer runs from 1 to 99 and the seven mouth items from 0 to
// 4095. The face filter's single item runs from 0 to 9999.
const TFilterSpec kSpecs[] = {
    {kLipSyncSong,
     "翠雲堂2 口パク（ソング）",
     "翠雲堂2",
     "翠雲堂2 口パク（ソング） AviUtl2 Beta25",
     {{"参照レイヤー", 1, 1, 99, 1},
      {"速度（秒）", 1.0, 0.01, 100, 0.01},
      {"通常", 0, 0, 4095, 1},
      {"あ", 0, 0, 4095, 1},
      {"い", 0, 0, 4095, 1},
      {"う", 0, 0, 4095, 1},
      {"え", 0, 0, 4095, 1},
      {"お", 0, 0, 4095, 1},
      {"ん", 0, 0, 4095, 1}}},
    {kFace, "翠雲堂2 表情", "翠雲堂2", "翠雲堂2 表情 AviUtl2 Beta23a", {{"表情", 0, 0, 9999, 1}}},
};

// Each test has its own areas; an area opened here is what the drawing
// filters and the script module see.
class FilterTest : public ::testing::Test {
 protected:
  // On a failed load, the driver's error text is attached to the assertion message.
  void Load(TFilterDriver& filter, const std::string& path) {
    std::string error;
    ASSERT_TRUE(filter.Load(path, &error)) << error;
  }
  // Every shared area in these tests is opened through this helper with the same two sizes.
  static TSharedMemoryManager Area(const char* name) { return TSharedMemoryManager(name, 100, 4000); }

  // The scope's CountLeftovers is what the unload test reads to see which shared areas are still
  // open.
  p2test::TSharedAreaTestScope scope_;
};

TEST_F(FilterTest, TablesHoldTheirNamesAndItems) {
  for (const TFilterSpec& spec : kSpecs) {
    SCOPED_TRACE(spec.name);
    TFilterDriver filter;
    Load(filter, spec.path);
    const TFilterPluginTable* table = filter.Table();
    // Each plug-in is video-only: the flag must be exactly the video flag, and the audio callback
    // further down must be null.
    EXPECT_EQ(table->flag, P2_FILTER_FLAG_VIDEO);
    EXPECT_EQ(table->reserved4, 0);
    EXPECT_EQ(filter.Name(), spec.name);
    EXPECT_EQ(filter.Label(), spec.label);
    EXPECT_EQ(filter.Information(), spec.information);
    EXPECT_EQ(table->func_proc_audio, nullptr);
    const std::vector<TFilterTrackItem*> items = filter.Items();
    ASSERT_EQ(items.size(), spec.items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const TItemSpec& want = spec.items[i];
      // Every item must be of type "track"; the name, value and bounds of each are then checked
      // against the spec at the same index.
      EXPECT_EQ(Utf16ToUtf8(items[i]->type), "track");
      EXPECT_EQ(Utf16ToUtf8(items[i]->name), want.name);
      EXPECT_EQ(items[i]->value, want.value) << want.name;
      EXPECT_EQ(items[i]->min, want.min) << want.name;
      EXPECT_EQ(items[i]->max, want.max) << want.name;
      EXPECT_EQ(items[i]->step, want.step) << want.name;
    }
  }
}

// Asking the loaded library for its table a second time must return the very same table, and must
// not reset the value 7 the host wrote into the first item.
TEST_F(FilterTest, SecondTableCallKeepsTheHostsValues) {
  for (const TFilterSpec& spec : kSpecs) {
    SCOPED_TRACE(spec.name);
    TFilterDriver filter;
    Load(filter, spec.path);
    const std::string first = spec.items.front().name;
    ASSERT_TRUE(filter.SetItemValue(first, 7));
    TPluginLibrary library;  // the same loaded library, looked up again
    ASSERT_TRUE(library.Open(spec.path));
    auto getTable = library.Entry<TGetFilterPluginTableFunc>(P2_EXPORT_GET_FILTER_PLUGIN_TABLE);
    ASSERT_NE(getTable, nullptr);
    // Pointer equality shows there is one table for each loaded library, not a fresh copy for each
    // call.
    EXPECT_EQ(getTable(), filter.Table());
    EXPECT_EQ(filter.ItemValue(first), 7.0);
    EXPECT_EQ(filter.Name(), spec.name);
  }
}

TEST_F(FilterTest, ExportOnlyTheTableEntry) {
  for (const TFilterSpec& spec : kSpecs) {
    // GetFilterPluginTable must be the only symbol the library exports.
    EXPECT_EQ(p2test::LibraryExports(spec.path), std::vector<std::string>{"GetFilterPluginTable"}) << spec.path;
  }
}

// With both libraries loaded there are 10 leftover areas. Once the two drivers are destroyed at
// the end of the block, there must be none.
TEST_F(FilterTest, AreasAreReleasedWhenTheLibrariesUnload) {
  {
    TFilterDriver song, face;
    Load(song, kLipSyncSong);
    Load(face, kFace);
    EXPECT_EQ(scope_.CountLeftovers(), 10);
  }
  EXPECT_EQ(scope_.CountLeftovers(), 0);
}

class LipSyncSongTest : public FilterTest {
 protected:
  void SetUp() override {
    // The mouth items get the values 10 to 16 (通常=10 through ん=16), so that each of output slots 2
    // to 8 holds a number that can be told apart.
    Load(filter_, kLipSyncSong);
    const char* mouths[] = {"通常", "あ", "い", "う", "え", "お", "ん"};
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(filter_.SetItemValue(mouths[i], 10 + i));
  }
  // Runs the callback for the reference layer; the LipSyncSong slots 0 to 10.
  std::vector<std::string> Run(double layer) {
    // The return value is ignored, so out-of-range layers still reach the plug-in and can test its
    // clamping.
    filter_.SetItemValue("参照レイヤー", layer);
    EXPECT_TRUE(filter_.ProcessVideo(0, 1));
    std::vector<std::string> slots;
    // Reads slots 0 to 10 inclusive, giving 11 strings.
    for (int32_t slot = 0; slot <= 10; ++slot) slots.push_back(Utf16ToUtf8(out_.GetText(slot)));
    return slots;
  }

  TFilterDriver filter_;
  // The plug-in reads its input record from the song area, at the slot of the reference layer, and
  // publishes into the output area.
  TSharedMemoryManager song_ = Area("Local\\GSharedSong");
  TSharedMemoryManager out_ = Area("Local\\SharedLipSyncSong");
};

// Slot 0 gets sec (1.25) and slot 1 gets note_AIUEO (a). Slots 2 to 8 echo the mouth items. Slot 9
// gets note_Count (2) and slot 10 gets prev_AIUEO (i).
TEST_F(LipSyncSongTest, PublishesTheRecordOfTheReferenceLayerOnce) {
  song_.SetText(3,
                u"sec=1.25;note_StartSec=1;note_EndSec=1.5;note_Key=60;note_Velocity=100;note_Lyric=か;"
                u"note_AIUEO=a;note_Count=2;prev_StartSec=0.5;prev_EndSec=0.95;prev_Key=62;"
                u"prev_Velocity=90;prev_Lyric=に;prev_AIUEO=i;prev_Count=1;");
  EXPECT_EQ(Run(3), (std::vector<std::string>{"1.25", "a", "10", "11", "12", "13", "14", "15", "16", "2", "i"}));
  // Reading the record empties its input slot.
  EXPECT_EQ(song_.GetText(3), u"");
  // Consumed: the next frame without a new record is silence.
  EXPECT_EQ(Run(3), (std::vector<std::string>{"0", "", "10", "11", "12", "13", "14", "15", "16", "-1", ""}));
}

// An empty record gives sec 0 and count -1. A record with only sec keeps that sec, but the count
// is still -1. A note with no prev_ fields leaves slot 10 empty.
TEST_F(LipSyncSongTest, RecordsWithoutNoteOrPrevious) {
  const struct {
    const char16_t* record;
    std::vector<std::string> slots;
  } cases[] = {
      {u"", {"0", "", "10", "11", "12", "13", "14", "15", "16", "-1", ""}},
      {u"sec=2.5;", {"2.5", "", "10", "11", "12", "13", "14", "15", "16", "-1", ""}},
      {u"sec=0.1;note_StartSec=0;note_EndSec=0.4;note_Key=64;note_Velocity=80;note_Lyric=ん;note_AIUEO=n;"
       u"note_Count=0;",
       {"0.1", "n", "10", "11", "12", "13", "14", "15", "16", "0", ""}},
  };
  for (const auto& c : cases) {
    // Slot 10 is primed with "stale" each time, so an expected "" proves the plug-in overwrote it.
    out_.SetText(10, u"stale");
    song_.SetText(5, c.record);
    EXPECT_EQ(Run(5), c.slots) << Utf16ToUtf8(c.record);
  }
}

// The layer is clamped to 1..99: 0, -5 and NaN all read slot 1, 1.9 also reads slot 1, and 150 and
// 1e300 read slot 99.
TEST_F(LipSyncSongTest, HostValuesAreClampedToTheItemRanges) {
  song_.SetText(1, u"sec=1;");
  song_.SetText(99, u"sec=99;");
  const struct {
    double layer;
    const char* sec;
  } layers[] = {{0, "1"}, {-5, "1"}, {1.9, "1"}, {150, "99"}, {1e300, "99"}, {std::nan(""), "1"}};
  for (const auto& c : layers) {
    // Both records are written again on every pass, because each run consumes the slot it reads.
    song_.SetText(1, u"sec=1;");
    song_.SetText(99, u"sec=99;");
    EXPECT_EQ(Run(c.layer)[0], c.sec) << c.layer;
  }
  // Each mouth item is clamped to 0..4095: 5000 becomes 4095, -1 becomes 0, 3.99 becomes 3,
  // infinity becomes 4095 and NaN becomes 0.
  filter_.SetItemValue("通常", 5000);
  filter_.SetItemValue("あ", -1);
  filter_.SetItemValue("い", 3.99);
  filter_.SetItemValue("う", std::numeric_limits<double>::infinity());
  filter_.SetItemValue("え", std::nan(""));
  const std::vector<std::string> slots = Run(2);
  // Slots 2 to 6 hold the mouth items 通常 through え.
  EXPECT_EQ(std::vector<std::string>(slots.begin() + 2, slots.begin() + 7),
            (std::vector<std::string>{"4095", "0", "3", "4095", "0"}));
}

class FaceTest : public FilterTest {
 protected:
  void SetUp() override { Load(filter_, kFace); }
  // Sets the expression item and runs the video callback once.
  void Run(double value) {
    filter_.SetItemValue("表情", value);
    EXPECT_TRUE(filter_.ProcessVideo(0, 1));
  }
  // Reads the first count slots of the draw area as UTF-8.
  std::vector<std::string> Slots(int32_t count) {
    std::vector<std::string> slots;
    for (int32_t slot = 0; slot < count; ++slot) slots.push_back(Utf16ToUtf8(draw_.GetText(slot)));
    return slots;
  }

  TFilterDriver filter_;
  TSharedMemoryManager draw_ = Area("Local\\GSharedFacePSDDraw");
};

TEST_F(FaceTest, AppendsEachExpressionAndCountsInSlotZero) {
  // Three runs with 2, 5 and 5 append the values to slots 1 to 3, repeats included. Slot 0 counts
  // them up to "3", and slot 4 stays empty.
  for (double value : {2.0, 5.0, 5.0}) Run(value);
  EXPECT_EQ(Slots(5), (std::vector<std::string>{"3", "2", "5", "5", ""}));
}

// The count already in slot 0 decides where the value goes. Empty, non-numeric or negative text is
// read as zero, so the value lands in slot 1 and the count becomes 1. A count of 98 puts it in
// slot 99. A count of 99 or more writes no slot and leaves the count at 100.
TEST_F(FaceTest, CountsFromOutsideAreBounded) {
  const struct {
    const char16_t* count;
    int32_t slot;  // where the value lands, -1 for nowhere
    const char* newCount;
  } cases[] = {
      {u"", 1, "1"},     {u"abc", 1, "1"},   {u"-4", 1, "1"},
      {u"98", 99, "99"}, {u"99", -1, "100"}, {u"2147483647", -1, "100"},
  };
  for (const auto& c : cases) {
    // All 100 slots are cleared on each pass, so values from the previous case cannot match.
    for (int32_t slot = 0; slot < 100; ++slot) draw_.SetText(slot, u"");
    draw_.SetText(0, c.count);
    Run(12345);  // clamped to 9999
    EXPECT_EQ(Utf16ToUtf8(draw_.GetText(0)), c.newCount) << Utf16ToUtf8(c.count);
    for (int32_t slot = 1; slot < 100; ++slot) {
      EXPECT_EQ(Utf16ToUtf8(draw_.GetText(slot)), slot == c.slot ? "9999" : "") << slot;
    }
  }
}

}  // namespace
}  // namespace p2
