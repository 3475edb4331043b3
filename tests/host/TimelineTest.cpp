/*
 * Checks TTimeline. Alias text is placed so its lowest layer and earliest frame land where asked,
 * and the text can be read back. Objects are found by layer and inclusive frame range, and effect
 * item values are read and written. Deleting an object also drops the focus, and the frame rate is
 * rounded. Refused creations leave the timeline unchanged and explain themselves in the optional
 * error string.
 */
#include "host/Timeline.h"

#include <gtest/gtest.h>

namespace p2 {
namespace {

// One object section numbered [0] with CRLF lines; any effect sections are appended as given.
std::string Object(int layer, int start, int end, const std::string& effects = "") {
  return "[0]\r\nlayer=" + std::to_string(layer) + "\r\nframe=" + std::to_string(start) + "," + std::to_string(end) +
         "\r\n" + effects;
}

// An effect section holding a single item, used to test reading and writing item values.
const std::string kSerif = "[0.0]\r\neffect.name=セリフ入力@Pelmora2_Script\r\nセリフ=こんにちは\r\n";

TEST(Timeline, CreatedObjectGivesBackItsAliasText) {
  TTimeline timeline;
  const std::string alias = Object(3, 10, 40, kSerif);
  // Placed at its own layer 3 and frame 10, so no shift applies and both the object's text and the
  // timeline's text must match the input byte for byte.
  TTimelineObject* object = timeline.CreateFromAlias(alias, 3, 10, 30);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(FormatAliasText(*object), alias);
  EXPECT_EQ(timeline.AliasText(), alias);
}

TEST(Timeline, ObjectsMoveTogetherSoTheLowestAndEarliestLandWhereAsked) {
  TTimeline timeline;
  // The earliest start is 5 and the lowest layer is 0. Asking for layer 4 and frame 100 adds 4 to
  // every layer and 95 to every number on a frame line: 5,9 → 100,104; 7,20,30 → 102,115,125;
  // layer 2 → 6.
  const std::string alias = Object(0, 5, 9) + "[1]\r\nlayer=2\r\nframe=7,20,30\r\n";
  ASSERT_NE(timeline.CreateFromAlias(alias, 4, 100, 0), nullptr);
  EXPECT_EQ(timeline.AliasText(), Object(4, 100, 104) + "[1]\r\nlayer=6\r\nframe=102,115,125\r\n");
  EXPECT_EQ(timeline.Find(4, 99), nullptr);
  EXPECT_NE(timeline.Find(6, 125), nullptr);
  EXPECT_EQ(timeline.Count(), 2u);
  // Earlier frames too: a text that starts late may be placed at 0.
  ASSERT_NE(timeline.CreateFromAlias(Object(0, 50, 60), 0, 0, 0), nullptr);
  EXPECT_NE(timeline.Find(0, 10), nullptr);
}

// One object stays on layer 1 at frames 0–10. Every case below must fail with its message and
// leave the count at 1.
TEST(Timeline, RefusedCreationsCreateNothing) {
  TTimeline timeline;
  ASSERT_NE(timeline.CreateFromAlias(Object(1, 0, 10), 1, 0, 0), nullptr);
  const struct {
    std::string alias;
    int32_t layer, frame;
    const char* error;
  } cases[] = {
      {"", 1, 0, "エイリアスにオブジェクトがありません"},
      {"garbage", 1, 0, "1 行目: キー=値 の行ではありません"},
      {Object(1, 10, 20), 1, 10, "レイヤー 2 のフレーム 10～20 には既にオブジェクトがあります"},
      {Object(0, 30, 40) + "[1]\r\nlayer=0\r\nframe=35,50\r\n", 5, 30,
       "レイヤー 6 のフレーム 35～50 には既にオブジェクトがあります"},
      {Object(0, 0, 5), -1, 0, "レイヤー 0 はありません"},
      {Object(0, 0, 5) + "[1]\r\nlayer=3\r\nframe=0,5\r\n", 997, 0, "レイヤー 1001 はありません"},
      {Object(0, 0, 5), 1, -1, "フレーム -1 には置けません"},
      {Object(0, 0, 10), 1, 2147483640, "フレーム 2147483650 には置けません"},
  };
  // Messages number layers one-based. Object(1,10,20) at frame 10 meets the kept 0–10 on its last
  // frame. Two objects of one alias shifted to layer 5 collide with each other at 35–40, reported
  // as layer 6. Layer -1 shows as 0. 997 + 3 = 1000 shows as 1001. 2147483640 + 10 is reported as
  // 2147483650, past the int32 range.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(timeline.CreateFromAlias(c.alias, c.layer, c.frame, 0, &error), nullptr) << c.alias;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(timeline.Count(), 1u);
}

// Two objects on one layer may meet with no gap: 10–20 and 21–30. The table checks both ends of
// each range and the frames just outside them.
TEST(Timeline, FramesAreInclusive) {
  TTimeline timeline;
  ASSERT_NE(timeline.CreateFromAlias(Object(0, 10, 20), 0, 10, 0), nullptr);
  ASSERT_NE(timeline.CreateFromAlias(Object(0, 21, 30), 0, 21, 0), nullptr);
  const struct {
    int32_t layer, frame;
    int32_t start;  // -1: none
  } cases[] = {{0, 9, -1}, {0, 10, 10}, {0, 20, 10}, {0, 21, 21}, {0, 30, 21}, {0, 31, -1}, {1, 15, -1}};
  for (const auto& c : cases) {
    const TTimelineObject* found = timeline.Find(c.layer, c.frame);
    EXPECT_EQ(found ? found->FrameStart : -1, c.start) << c.layer << "/" << c.frame;
  }
}

// A missing item or effect, a null pointer, or a pointer that is not one of this timeline's
// objects all give an empty result. Setting an item that does not exist is refused rather than
// adding it.
TEST(Timeline, ItemValuesOfExistingItemsOnly) {
  TTimeline timeline;
  TTimelineObject* object = timeline.CreateFromAlias(Object(0, 0, 10, kSerif), 0, 0, 0);
  EXPECT_EQ(timeline.GetItemValue(object, "セリフ入力@Pelmora2_Script", "セリフ"), "こんにちは");
  EXPECT_TRUE(timeline.SetItemValue(object, "セリフ入力@Pelmora2_Script", "セリフ", "さようなら"));
  EXPECT_EQ(timeline.GetItemValue(object, "セリフ入力@Pelmora2_Script", "セリフ"), "さようなら");
  EXPECT_FALSE(timeline.GetItemValue(object, "セリフ入力@Pelmora2_Script", "無い"));
  EXPECT_FALSE(timeline.GetItemValue(object, "無い", "セリフ"));
  EXPECT_FALSE(timeline.SetItemValue(object, "セリフ入力@Pelmora2_Script", "無い", "x"));
  int notAnObject = 0;
  EXPECT_FALSE(timeline.GetItemValue(&notAnObject, "セリフ入力@Pelmora2_Script", "セリフ"));
  EXPECT_FALSE(timeline.GetItemValue(nullptr, "セリフ入力@Pelmora2_Script", "セリフ"));
}

// After deletion the old pointer is unknown to the timeline: the focus is cleared, Contains is
// false, a second Delete fails, and the object's frames are free.
TEST(Timeline, DeleteForgetsTheHandleAndTheFocus) {
  TTimeline timeline;
  TTimelineObject* object = timeline.CreateFromAlias(Object(0, 0, 10), 0, 0, 0);
  timeline.SetFocus(object);
  EXPECT_EQ(timeline.Focus(), object);
  EXPECT_TRUE(timeline.Delete(object));
  EXPECT_EQ(timeline.Focus(), nullptr);
  EXPECT_FALSE(timeline.Contains(object));
  EXPECT_FALSE(timeline.Delete(object));
  EXPECT_EQ(timeline.Find(0, 5), nullptr);
}

// 30000 / 1001 ≈ 29.97 rounds to 30. A zero rate or a zero scale gives 0 rather than failing.
TEST(Timeline, FramesPerSecondRoundsTheRate) {
  TTimeline timeline;
  const struct {
    int32_t rate, scale, fps;
  } cases[] = {{30, 1, 30}, {30000, 1001, 30}, {60, 1, 60}, {0, 1, 0}, {30, 0, 0}};
  for (const auto& c : cases) {
    timeline.Rate = c.rate;
    timeline.Scale = c.scale;
    EXPECT_EQ(timeline.FramesPerSecond(), c.fps);
  }
}

}  // namespace
}  // namespace p2
