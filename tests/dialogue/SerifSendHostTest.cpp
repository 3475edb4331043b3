/*
 * Tests MakeSerifAlias placing selected messages on an in-process host timeline, the five-second
 * output alias, and reading or writing a placed line's text. The fixture points XDG_DOCUMENTS_DIR
 * at one shared temporary folder. It also sets the global EditHandle and InsideEditorFlag so the
 * code sees a running editor, and TearDown clears both. Two speakers get their text and voice
 * layers in SetUp. Add appends a message to Messages and the same pointer to Selection, which is
 * what each send receives. Times are checked in frames at 30 per second.
 */
#include "dialogue/AviUtl2Serif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/TempDir.h"
#include "editor/AliasManager.h"
#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "host/AliasText.h"
#include "host/Host.h"

using namespace p2;

namespace {

// The alias writer fixes its data folder when first used: give it ours.
const p2test::TempDir& Documents() {
  // A function-local static is built on the first call and kept until exit, so every test gets the
  // same path.
  static const p2test::TempDir dir;
  return dir;
}

class SerifSend : public ::testing::Test {
 protected:
  THost Host;
  TTimeline& Timeline = Host.Timeline();
  TSerifCharaList Cast;
  TSerifConfigItem Config;
  TSerifSceneMsgList Messages;
  TSerifSceneMsgListEx Selection;

  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", Documents().path().c_str(), 1);
    EditHandle = Host.EditHandle();
    InsideEditorFlag = true;
    // 甲 puts text on layer 3 and voice on layer 4; 乙 uses layers 1 and 2.
    TSerifCharaItem* a = Cast.AddChara("甲");
    a->LayerSerif = 3;
    a->LayerWave = 4;
    TSerifCharaItem* b = Cast.AddChara("乙");
    b->LayerSerif = 1;
    b->LayerWave = 2;
  }
  void TearDown() override {
    EditHandle = nullptr;
    InsideEditorFlag = false;
  }
  TSerifSceneMsgItem* Add(const std::string& chara, const std::string& voice, double seconds) {
    TSerifSceneMsgItem* msg = Messages.AddNew();
    msg->Chara = chara;
    msg->Voice = voice;
    msg->WaveLength = seconds;
    msg->FileNameWave = chara + ".wav";
    Selection.Add(msg);
    return msg;
  }
};

}  // namespace

// With the cursor at 100, the first message starts at 101, and its one-second voice ends at 131.
// The next message starts three frames later at 134. Its half-second line ends at 149, and the
// cursor is left three frames on, at 152.
TEST_F(SerifSend, MessagesFollowEachOtherFromTheFrameAfterTheCursor) {
  Timeline.CursorFrame = 100;
  TSerifSceneMsgItem* first = Add("甲", "一つ目", 1.0);
  TSerifSceneMsgItem* second = Add("甲", "二つ目\r\n改行", 0.5);
  const TSerifSendResult result = MakeSerifAlias("/project/", Selection, Cast, Config, true);
  EXPECT_TRUE(result.Created);
  EXPECT_EQ(first->FrameStart, 101);
  EXPECT_EQ(second->FrameStart, 134);
  EXPECT_EQ(second->Layer, 3);
  EXPECT_TRUE(second->IsOutput);
  EXPECT_EQ(Timeline.CursorFrame, 152);

  const TTimelineObject* line = Timeline.Find(3, 134);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->FrameEnd, 149);
  EXPECT_EQ(GetSerifObjectText(3, 134), "二つ目\\n改行");  // the line break travels escaped
  const TTimelineObject* voice = Timeline.Find(4, 101);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->FrameEnd, 131);
  EXPECT_TRUE(SerifMsgObjectExists(*first));
}

// The 0.1 s start gap adds 3 frames before each placed message. The unknown speaker 丙 is skipped
// and takes no time. So a starts at 0+1+3=4 and ends at 34, and b starts at 34+3+3=40.
TEST_F(SerifSend, StartGapUnknownSpeakersAndLowestLayer) {
  Config.SecStart = 0.1;
  Timeline.CursorFrame = 0;
  TSerifSceneMsgItem* unknown = Add("丙", "誰", 1.0);
  TSerifSceneMsgItem* a = Add("甲", "a", 1.0);
  TSerifSceneMsgItem* b = Add("乙", "b", 1.0);
  ASSERT_TRUE(MakeSerifAlias("/p/", Selection, Cast, Config, true).Created);
  EXPECT_FALSE(unknown->IsOutput);
  EXPECT_EQ(a->FrameStart, 1 + 3);
  EXPECT_EQ(b->FrameStart, 4 + 30 + 2 + 1 + 3);
  EXPECT_NE(Timeline.Find(1, b->FrameStart), nullptr);  // layers kept: the lowest was asked for
  EXPECT_NE(Timeline.Find(4, a->FrameStart), nullptr);
}

// Placing at the same cursor again overlaps the first objects, so the send fails with an error
// text. The message stays unmarked and the cursor does not move.
TEST_F(SerifSend, RefusedCreationLeavesMessagesUnplaced) {
  Timeline.CursorFrame = 0;
  TSerifSceneMsgItem* msg = Add("甲", "x", 1.0);
  ASSERT_TRUE(MakeSerifAlias("/p/", Selection, Cast, Config, true).Created);
  msg->IsOutput = false;
  msg->FrameStart = 0;
  Timeline.CursorFrame = 0;  // the same place again: the editor refuses the overlap
  const TSerifSendResult again = MakeSerifAlias("/p/", Selection, Cast, Config, true);
  EXPECT_FALSE(again.Created);
  EXPECT_FALSE(again.Error.empty());
  EXPECT_FALSE(msg->IsOutput);
  EXPECT_EQ(Timeline.CursorFrame, 0);  // nothing was placed: a next send goes to the same place
}

// NaN, negative, huge and infinite lengths must each still give a line at frame 1 whose end is not
// before its start, with the cursor past that end. The last check compares text and voice ends for
// the final length, 1e12.
TEST_F(SerifSend, VoiceLengthsFromTheSceneFileAreBounded) {
  const double lengths[] = {std::nan(""), -3.0, 1e300, INFINITY, 1e12};
  for (const double seconds : lengths) {
    Messages.Clear();
    Selection.Clear();
    Timeline.Clear();
    Timeline.CursorFrame = 0;
    TSerifSceneMsgItem* msg = Add("甲", "x", seconds);
    ASSERT_TRUE(MakeSerifAlias("/p/", Selection, Cast, Config, true).Created) << seconds;
    const TTimelineObject* line = Timeline.Find(3, 1);
    ASSERT_NE(line, nullptr) << seconds;
    EXPECT_GE(line->FrameEnd, line->FrameStart) << seconds;
    EXPECT_GT(Timeline.CursorFrame, line->FrameEnd) << seconds;
    EXPECT_EQ(msg->FrameStart, 1);
  }
  EXPECT_EQ(Timeline.Find(3, 1)->FrameEnd, Timeline.Find(4, 1)->FrameEnd);

  // Endless voices fill the timeline up to its last frame and no further.
  Messages.Clear();
  Selection.Clear();
  Timeline.Clear();
  Timeline.CursorFrame = 0;
  // A thousand endless voices are sent. Starts must rise strictly for as long as messages are
  // placed, and the last one must fail to fit.
  for (int i = 0; i < 1000; ++i) Add("甲", "x", 1e300);
  ASSERT_TRUE(MakeSerifAlias("/p/", Selection, Cast, Config, true).Created);
  int32_t previous = 0;
  for (int i = 0; i < Messages.Count() && Messages[i]->IsOutput; ++i) {
    EXPECT_GT(Messages[i]->FrameStart, previous);
    previous = Messages[i]->FrameStart;
  }
  EXPECT_FALSE(Messages[Messages.Count() - 1]->IsOutput);
}

// Without an editor, the send with true returns no alias file and marks nothing. With false, a
// file is written and the message is marked at frame 1, but writing line text still fails.
TEST_F(SerifSend, OutsideTheEditorOnlyTheDragFileIsMade) {
  InsideEditorFlag = false;
  EditHandle = nullptr;
  TSerifSceneMsgItem* msg = Add("甲", "x", 2.0);
  EXPECT_EQ(MakeSerifAlias("/p/", Selection, Cast, Config, true).AliasFile, "");
  EXPECT_FALSE(msg->IsOutput);

  const TSerifSendResult saved = MakeSerifAlias("/p/", Selection, Cast, Config, false);
  ASSERT_FALSE(saved.AliasFile.empty());
  EXPECT_TRUE(std::filesystem::exists(saved.AliasFile));
  EXPECT_TRUE(msg->IsOutput);
  EXPECT_EQ(msg->FrameStart, 1);
  EXPECT_FALSE(SetSerifObjectText(3, 1, "y"));
}

TEST_F(SerifSend, OutputAliasShowsTheLayerForFiveSeconds) {
  // The file written for five seconds is parsed back with the host's alias parser, so the check
  // covers what the editor would read.
  const std::string file = MakeSerifOutputAlias(5);
  std::string error;
  const auto objects = ParseAliasText(ReadFileBytes(file), &error);
  ASSERT_TRUE(objects) << error;
  ASSERT_EQ(objects->size(), 1u);
  const TTimelineObject& output = objects->front();
  EXPECT_EQ(output.FrameStart, 0);
  EXPECT_EQ(output.FrameEnd, 150);                                  // 5 s at 30 frames per second
  EXPECT_EQ(output.Layer, TAliasManagerScriptSerifOutput().Layer);  // the writer's default layer
  const TTimelineEffect* text = output.FindEffect("テキスト");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->FindItem("テキスト"), nullptr);
  EXPECT_EQ(*text->FindItem("テキスト"), TAliasManagerScriptSerifOutput::ScriptText(5));
}

// 乙's line lands on layer 1 at frame 11. Setting and then getting returns the text with its CRLF.
// A frame or layer with no object gives false or an empty string.
TEST_F(SerifSend, WritingTheLineReturnsTheEditorsAnswer) {
  Timeline.CursorFrame = 10;
  Add("乙", "old", 1.0);
  ASSERT_TRUE(MakeSerifAlias("/p/", Selection, Cast, Config, true).Created);
  EXPECT_TRUE(SetSerifObjectText(1, 11, "new\r\nline"));
  EXPECT_EQ(GetSerifObjectText(1, 11), "new\r\nline");
  EXPECT_FALSE(SetSerifObjectText(1, 500, "none"));
  EXPECT_EQ(GetSerifObjectText(9, 11), "");
}
