// Character objects written by the alias writer, dropped into the stand-in
// editor, read back by the tool's bindings and played through the module.

#include <gtest/gtest.h>

#include "character/AliasManagerObjectPsd.h"
#include "character/AliasManagerScriptDress.h"
#include "character/AliasManagerScriptFace.h"
#include "common/SharedAreaTestScope.h"
#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/StringUtils.h"
#include "host/FramePlayer.h"
#include "host/Host.h"
#include "host/ScriptModuleDriver.h"
#include "module/SharedMemoryManager.h"

using namespace p2;

namespace {

// Runs the object's SaveToAlias on an empty list and returns the rendered alias text, which is
// what the timeline parses in Drop.
std::string TextOf(const TAliasManagerObjectItem& object) {
  TAliasStringList s;
  object.SaveToAlias(s);
  return s.SaveToText();
}

// Each test gets its own host. SetUp points the global EditHandle at it so the bindings
// (LoadFromAviUtl2Object and the like) act on this timeline. TearDown clears it so no later test
// reaches a destroyed host.
class CharaObjectsInTheEditor : public ::testing::Test {
 protected:
  THost Host;
  TTimeline& Timeline = Host.Timeline();
  void SetUp() override { EditHandle = Host.EditHandle(); }
  void TearDown() override { EditHandle = nullptr; }

  // Creates the object on the given layer from its alias text and focuses it, because the bindings
  // read the focused object. On a parse failure it records a non-fatal failure with the parser's
  // message and returns null, so callers still ASSERT on the result.
  TTimelineObject* Drop(const TAliasManagerObjectItem& object, int32_t layer) {
    std::string error;
    TTimelineObject* created = Timeline.CreateFromAlias(TextOf(object), layer, 0, 0, &error);
    EXPECT_NE(created, nullptr) << error;
    Timeline.SetFocus(created);
    return created;
  }
};

// The object carries EyeStyle 1, so its effects are the video file, the playback effect, the
// eye-blink filter and then the PSD view, in that order. A fresh TPSDConfigBase then reads the
// placement back through the editor.
TEST_F(CharaObjectsInTheEditor, PsdObjectCarriesThePlacementBackToANewSetUp) {
  TCharaPSDItem setup;
  TPSDConfigBase& b = setup.Base();
  b.PSDFile = "/chara/a.psd";
  b.X = -120.25;
  b.Y = 33;
  b.Z = 4;
  b.CenterX = 10;
  b.RotateX = 30;
  b.RotateZ = -45.5;
  b.Scale = 87.5;
  b.AspectRatio = -20;
  b.Transparent = 15;
  b.BlendMode = "乗算";
  b.EyeStyle = 1;
  TAliasManagerObjectPsd object;
  object.PSDConfig = &setup;
  // Layer 3 is arbitrary; the binding finds the object through focus, not by layer.
  const TTimelineObject* created = Drop(object, 3);
  ASSERT_NE(created, nullptr);
  std::vector<std::string> effects;
  for (const auto& effect : created->Effects) effects.push_back(effect.Name);
  EXPECT_EQ(effects, (std::vector<std::string>{"動画ファイル", "映像再生", "翠雲堂2 目パチ", "翠雲堂2 PSD View"}));

  // Starts from defaults, so any value matching the written ones must have come from the timeline
  // object.
  TPSDConfigBase read;
  ASSERT_TRUE(read.LoadFromAviUtl2Object());
  EXPECT_DOUBLE_EQ(read.X, -120.25);
  EXPECT_DOUBLE_EQ(read.Y, 33);
  EXPECT_DOUBLE_EQ(read.Z, 4);
  EXPECT_DOUBLE_EQ(read.CenterX, 10);
  EXPECT_DOUBLE_EQ(read.RotateX, 30);
  EXPECT_DOUBLE_EQ(read.RotateZ, -45.5);
  EXPECT_DOUBLE_EQ(read.Scale, 87.5);
  EXPECT_DOUBLE_EQ(read.AspectRatio, -20);
  EXPECT_DOUBLE_EQ(read.Transparent, 15);
  EXPECT_EQ(read.BlendMode, "乗算");
  // PSDFile is not one of the bound playback items, so reading leaves it at its default.
  EXPECT_EQ(read.PSDFile, "") << "the file is not a bound item";
}

// Adds the shared-area scope and a driver for the built module. SetUp aborts the test if the
// library cannot be loaded, with the loader's error.
class CharaScriptsPlayed : public CharaObjectsInTheEditor {
 protected:
  p2test::TSharedAreaTestScope Areas;
  TScriptModuleDriver Module;
  void SetUp() override {
    CharaObjectsInTheEditor::SetUp();
    std::string error;
    ASSERT_TRUE(Module.Load(P2_BINARY_DIR "/module/Pelmora2_Module.so", &error)) << error;
  }
  // Opens the named shared area with the arguments the module uses and returns the text in the
  // given slot, converted from UTF-16 to UTF-8.
  static std::string Slot(const char* area, int32_t layer) {
    return Utf16ToUtf8(TSharedMemoryManager(area, 100, 4000).GetText(layer));
  }
};

TEST_F(CharaScriptsPlayed, CostumeReachesTheBindingAndTheDrawingFiltersArea) {
  TAliasManagerScriptDress dress;
  dress.DressStr = "AQID-_x";
  dress.FrameStart = 0;
  dress.FrameEnd = 60;
  ASSERT_NE(Drop(dress, 4), nullptr);

  TCharaPSDDressItem read;
  ASSERT_TRUE(read.LoadFromAviUtl2Object());
  EXPECT_EQ(read.LayerStr, "AQID-_x");

  // Frame 10 lies inside the script's 0..60 range, so playing it runs the costume script on layer
  // 4, which stores into slot 5.
  TFramePlayer(Timeline, &Module).PlayFrame(10);
  EXPECT_EQ(Slot("Local\\SharedDress", 5), "AQID-_x") << "scripts see the layer counted from 1";
}

// Frame 0 is the first frame of the range. The stored text must contain no CR or LF, and
// unescaping it and parsing it with SetFaceStr must recover the single element/part pair.
TEST_F(CharaScriptsPlayed, ExpressionTextReachesTheModuleAsOneEscapedLine) {
  TAliasManagerScriptFace face;
  auto* part = face.Faces.AddNew();
  part->Element = "目";
  part->Part = "笑い";
  face.FrameStart = 0;
  face.FrameEnd = 60;
  ASSERT_NE(Drop(face, 1), nullptr);

  TFramePlayer(Timeline, &Module).PlayFrame(0);
  // The object sits on layer 1, so the script writes slot 2.
  const std::string stored = Slot("Local\\SharedFace", 2);
  EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
  TAliasManagerScriptFace back;
  back.SetFaceStr(UnescapeScriptText(stored));
  ASSERT_EQ(back.Faces.Count(), 1);
  EXPECT_EQ(back.Faces.Items(0)->Element, "目");
  EXPECT_EQ(back.Faces.Items(0)->Part, "笑い");
}

}  // namespace
