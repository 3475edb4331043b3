/*
 * Runs the edit-access functions against the THostEditAccess fixture, which supplies a Timeline
 * and a Host. AddSerif builds a dialogue-input object with the alias writer and passes the text to
 * CreateObjectFromAlias, so objects start from real alias text. The tests cover frame rate and
 * cursor time, finding, reading, writing and deleting objects, focus and cursor moves, refused
 * creation, and sections that give no information.
 */
#include "editor/AviUtl2EditAccess.h"

#include <gtest/gtest.h>

#include "common/HostEditAccess.h"
#include "editor/AliasManager.h"
#include "editor/AliasManagerObjectList.h"
#include "host/Host.h"

using namespace p2;

namespace {

class EditAccess : public p2test::THostEditAccess {
 protected:
  // A dialogue-input object on `layer` from `start` to `end`, made by the alias writer.
  TObjectHandle AddSerif(const std::string& line, int32_t layer, int32_t start, int32_t end) {
    TAliasManager writer;
    TAliasManagerScriptSerifInput* serif = writer.Add<TAliasManagerScriptSerifInput>();
    serif->Serif = line;
    serif->Layer = layer;
    serif->FrameStart = start;
    serif->FrameEnd = end;
    // The length is end minus start: 10 to 40 gives 30.
    return CreateObjectFromAlias(start, end - start, layer, writer.SaveToText());
  }
};

TEST_F(EditAccess, FrameSecondsAndCursorTimeFollowTheProjectRate) {
  // A frame lasts Scale over Rate seconds: 1001/30000 is about 0.0333667 s, so frame 300 is at 300
  // × 1001 / 30000 = 10.01 s.
  Timeline.Rate = 30000;
  Timeline.Scale = 1001;
  Timeline.CursorFrame = 300;
  EXPECT_NEAR(GetFrameSeconds(), 0.0333667, 1e-7);
  EXPECT_NEAR(GetCursorTime(), 10.01, 1e-9);
  EXPECT_EQ(GetCursorFrame(), 300);
}

TEST_F(EditAccess, UnusableRateGivesThirtyFramesPerSecond) {
  // A zero or negative rate or scale falls back to 30 frames per second, so frame 60 is at 2 s.
  for (const auto& [rate, scale] : {std::pair{0, 1}, std::pair{30, 0}, std::pair{-30, 1}, std::pair{30, -1}}) {
    Timeline.Rate = rate;
    Timeline.Scale = scale;
    Timeline.CursorFrame = 60;
    EXPECT_DOUBLE_EQ(GetFrameSeconds(), 1.0 / 30) << rate << "/" << scale;
    EXPECT_DOUBLE_EQ(GetCursorTime(), 2.0) << rate << "/" << scale;
  }
}

TEST_F(EditAccess, ObjectsCreatedFromAliasAreFoundReadAndDeleted) {
  TObjectHandle obj = AddSerif("一行目\r\n二行目", 3, 10, 40);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(Timeline.Count(), 1u);
  // Frame 25 lies inside the object on layer 3, frame 41 lies past its end, and layer 2 holds
  // nothing.
  EXPECT_EQ(FindObject(3, 25), obj);
  EXPECT_EQ(FindObject(3, 41), nullptr);
  EXPECT_EQ(FindObject(2, 25), nullptr);

  const std::string alias = GetObjectAlias(obj);
  EXPECT_NE(alias.find("effect.name=セリフ入力@Pelmora2_Script"), std::string::npos);
  // The CRLF in the line reads back as backslash-n in the object's alias.
  EXPECT_NE(alias.find("セリフ=一行目\\n二行目"), std::string::npos);

  DeleteObject(obj);
  EXPECT_EQ(Timeline.Count(), 0u);
  EXPECT_EQ(FindObject(3, 25), nullptr);
}

TEST_F(EditAccess, ItemValuesAreReadAndWrittenByJapaneseNames) {
  TObjectHandle obj = AddSerif("こんにちは", 1, 0, 30);
  std::string value;
  // Items are addressed by effect name and item name; a written value reads back, and 縦横比 keeps
  // the three decimals the writer gave it.
  EXPECT_TRUE(GetObjectItemValue(obj, "セリフ入力@Pelmora2_Script", "セリフ", value));
  EXPECT_EQ(value, "こんにちは");
  EXPECT_TRUE(SetObjectItemValue(obj, "セリフ入力@Pelmora2_Script", "セリフ", "さようなら"));
  EXPECT_TRUE(GetObjectItemValue(obj, "セリフ入力@Pelmora2_Script", "セリフ", value));
  EXPECT_EQ(value, "さようなら");
  EXPECT_TRUE(GetObjectItemValue(obj, "標準描画", "縦横比", value));
  EXPECT_EQ(value, "0.000");
}

TEST_F(EditAccess, AnItemTheObjectLacksIsNotThere) {
  TObjectHandle obj = AddSerif("x", 1, 0, 30);
  std::string value = "stale";
  // A missing item returns false and also clears the value passed in.
  EXPECT_FALSE(GetObjectItemValue(obj, "セリフ入力@Pelmora2_Script", "ない項目", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(GetObjectItemValue(obj, "ない効果", "セリフ", value));
  EXPECT_FALSE(SetObjectItemValue(obj, "ない効果", "セリフ", "y"));
}

TEST_F(EditAccess, FocusAndCursorMoveTogether) {
  TObjectHandle first = AddSerif("a", 1, 0, 30);
  TObjectHandle second = AddSerif("b", 2, 31, 60);
  EXPECT_EQ(GetFocusObject(), nullptr);
  SetFocusObject(first);
  EXPECT_EQ(GetFocusObject(), first);

  Timeline.SelectedLayer = 5;
  // SetCursorFrame changes only the frame; the selected layer stays at 5.
  SetCursorFrame(120);
  EXPECT_EQ(Timeline.CursorFrame, 120);
  EXPECT_EQ(Timeline.SelectedLayer, 5);

  const int sectionsBefore = Host.EditSectionsRun();
  // Opens three edit sections, moves the cursor to frame 45 and focuses the object found on layer
  // 2 there.
  MoveCursorToObject(2, 45);
  EXPECT_EQ(Host.EditSectionsRun() - sectionsBefore, 3);
  EXPECT_EQ(Timeline.CursorFrame, 45);
  EXPECT_EQ(GetFocusObject(), second);
}

TEST_F(EditAccess, RefusedCreationGivesNoObject) {
  ASSERT_NE(AddSerif("a", 1, 0, 30), nullptr);
  // An object overlapping one already on the layer, or text that is not alias text, gives nullptr
  // and adds nothing.
  EXPECT_EQ(AddSerif("overlapping", 1, 10, 20), nullptr);
  EXPECT_EQ(CreateObjectFromAlias(0, 10, 1, "not alias text"), nullptr);
  EXPECT_EQ(Timeline.Count(), 1u);
}

TEST_F(EditAccess, SectionWithoutInformationGivesNeutralResults) {
  TObjectHandle obj = AddSerif("a", 1, 0, 30);
  SetFocusObject(obj);
  Timeline.CursorFrame = 90;
  // With a null section or one lacking information, reads give neutral results and writes do
  // nothing, so the cursor stays at 90 and the object remains.
  for (auto mode : {THost::TSectionMode::NullSection, THost::TSectionMode::NoInfo}) {
    Host.SetSectionMode(mode);
    std::string value;
    EXPECT_EQ(GetFocusObject(), nullptr);
    EXPECT_EQ(FindObject(1, 10), nullptr);
    EXPECT_EQ(GetCursorFrame(), 0);
    EXPECT_DOUBLE_EQ(GetFrameSeconds(), 1.0 / 30);
    EXPECT_FALSE(GetObjectItemValue(obj, "セリフ入力@Pelmora2_Script", "セリフ", value));
    EXPECT_EQ(GetObjectAlias(obj), "");
    EXPECT_EQ(CreateObjectFromAlias(40, 10, 2, GetObjectAlias(obj)), nullptr);
    SetCursorFrame(5);
    DeleteObject(obj);
  }
  EXPECT_EQ(Timeline.CursorFrame, 90);
  EXPECT_EQ(Timeline.Count(), 1u);
}

}  // namespace
