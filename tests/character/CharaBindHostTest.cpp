/*
 * Checks how the PSD placement (TPSDConfigBase) and the costume (TCharaPSDDressItem) bind to the
 * focused timeline object. Each Load and Save returns true only when an edit handle is set and the
 * focused object has the bound effect; otherwise nothing changes. Numeric items are clamped to the
 * editor's ranges, and costume text passes through the editor's value escapes. Alias texts are
 * assembled by hand from kVideoItems, so each object starts at the editor defaults with per-item
 * changes overlaid.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "character/CharaPSDList.h"
#include "character/PSDConfigBase.h"
#include "editor/AviUtl2EditAccess.h"
#include "host/Host.h"

using namespace p2;

namespace {

const char* const kVideo = "映像再生";
const char* const kCostume = "服装設定@Pelmora2_Script";

// The video-playback items the placement binds, with the editor's defaults.
const std::vector<std::pair<std::string, std::string>> kVideoItems = {
    {"X", "0.00"},       {"Y", "0.00"},       {"Z", "0.00"},         {"中心X", "0.00"},   {"中心Y", "0.00"},
    {"中心Z", "0.00"},   {"X軸回転", "0.00"}, {"Y軸回転", "0.00"},   {"Z軸回転", "0.00"}, {"拡大率", "100.000"},
    {"縦横比", "0.000"}, {"透明度", "0.00"},  {"合成モード", "通常"}};

// One object section on layer 1, spanning frames 0 to 100.
std::string Header() { return "[0]\r\nlayer=1\r\nframe=0,100\r\n"; }

// Writes every bound playback item, using the value in `changes` where one is given. The extra
// 再生位置=1 is not bound, which lets a test check that saving leaves it untouched.
std::string VideoEffect(const std::string& index, const std::map<std::string, std::string>& changes = {}) {
  std::string text = "[0." + index + "]\r\neffect.name=" + kVideo + "\r\n再生位置=1\r\n";
  for (const auto& [item, value] : kVideoItems) {
    const auto changed = changes.find(item);
    text += item + "=" + (changed == changes.end() ? value : changed->second) + "\r\n";
  }
  return text;
}

std::string CostumeEffect(const std::string& index, const std::string& costume) {
  return "[0." + index + "]\r\neffect.name=" + kCostume + "\r\n服装=" + costume + "\r\n";
}

// The playback effect is at index 0 and the costume effect at index 1. The placement and the
// costume each find their own effect by name within the same object.
std::string CharacterObject(const std::map<std::string, std::string>& changes = {}, const std::string& costume = "") {
  return Header() + VideoEffect("0", changes) + CostumeEffect("1", costume);
}

using TPlacement = double TPSDConfigBase::*;

class CharaBind : public ::testing::Test {
 protected:
  THost Host;
  TTimeline& Timeline = Host.Timeline();
  void SetUp() override { EditHandle = Host.EditHandle(); }
  void TearDown() override { EditHandle = nullptr; }

  TTimelineObject* Focus(const std::string& alias, int32_t layer = 1) {
    std::string error;
    TTimelineObject* obj = Timeline.CreateFromAlias(alias, layer, 0, 100, &error);
    EXPECT_NE(obj, nullptr) << error;
    Timeline.SetFocus(obj);
    return obj;
  }
  // A new object made from the alias text of `obj`, focused.
  TTimelineObject* FocusCopyOf(const TTimelineObject& obj) { return Focus(FormatAliasText(obj), obj.Layer + 1); }
  std::string Item(const TTimelineObject* obj, const char* effect, const char* item) {
    return Timeline.GetItemValue(obj, effect, item).value_or("<none>");
  }
};

// Reading clamps X, Y and the centres to ±5000, the rotations to ±3600, scale to at least 0,
// aspect to ±100 and transparency to at most 100. For example, 7200 becomes 3600 and -250 becomes
// -100. In-range values such as -12.5 pass through unchanged.
TEST_F(CharaBind, ReadingThePlacementClampsEachItemToItsRange) {
  struct Case {
    const char* item;
    const char* editorText;
    TPlacement property;
    double expected;
  };
  const Case cases[] = {
      {"中心X", "10", &TPSDConfigBase::CenterX, 10},
      {"X軸回転", "30", &TPSDConfigBase::RotateX, 30},
      {"X", "9000", &TPSDConfigBase::X, 5000},
      {"Y", "-9000", &TPSDConfigBase::Y, -5000},
      {"Z", "-12.5", &TPSDConfigBase::Z, -12.5},
      {"中心Z", "5001", &TPSDConfigBase::CenterZ, 5000},
      {"Y軸回転", "-3600", &TPSDConfigBase::RotateY, -3600},
      {"Z軸回転", "7200", &TPSDConfigBase::RotateZ, 3600},
      {"拡大率", "-5", &TPSDConfigBase::Scale, 0},
      {"縦横比", "-250", &TPSDConfigBase::AspectRatio, -100},
      {"透明度", "150", &TPSDConfigBase::Transparent, 100},
  };
  std::map<std::string, std::string> changes{{"合成モード", "加算"}};
  for (const Case& c : cases) changes[c.item] = c.editorText;
  Focus(CharacterObject(changes));

  // These fields have no bound item. They are set before loading to show that the load leaves them
  // alone.
  TPSDConfigBase config;
  config.PSDFile = "/pics/a.psd";
  config.Volume = 40;
  config.Inversion = 2;
  config.EyeStyle = 1;
  ASSERT_TRUE(config.LoadFromAviUtl2Object());
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(config.*c.property, c.expected) << c.item << "=" << c.editorText;
  EXPECT_EQ(config.BlendMode, "加算");
  // Properties without an item stay as they were.
  EXPECT_EQ(config.PSDFile, "/pics/a.psd");
  EXPECT_DOUBLE_EQ(config.Volume, 40);
  EXPECT_EQ(config.Inversion, 2);
  EXPECT_EQ(config.EyeStyle, 1);
}

// Saving writes numbers without fixed decimals (-12.5), clamps RotateZ 4000 to 3600 on the way out
// and leaves the unbound 再生位置 and the costume item untouched.
TEST_F(CharaBind, SavedPlacementReadsBackFromACopiedObject) {
  TTimelineObject* obj = Focus(CharacterObject());
  TPSDConfigBase config;
  config.X = -12.5;
  config.Y = 300;
  config.CenterX = 10;
  config.RotateX = 30;
  config.RotateZ = 4000;  // beyond the editor's range
  config.Scale = 250;
  config.Transparent = 20;
  config.AspectRatio = -50;
  config.BlendMode = "乗算";
  ASSERT_TRUE(config.SaveToAviUtl2Object());
  EXPECT_EQ(Item(obj, kVideo, "X"), "-12.5");
  EXPECT_EQ(Item(obj, kVideo, "Z軸回転"), "3600");
  EXPECT_EQ(Item(obj, kVideo, "合成モード"), "乗算");
  EXPECT_EQ(Item(obj, kVideo, "再生位置"), "1") << "items without a binding are left alone";
  EXPECT_EQ(Item(obj, kCostume, "服装"), "");

  // The values are read back from a copy rebuilt from the object's alias text, so they have to
  // survive the editor's text format.
  FocusCopyOf(*obj);
  TPSDConfigBase readBack;
  ASSERT_TRUE(readBack.LoadFromAviUtl2Object());
  for (TPlacement property :
       {&TPSDConfigBase::X, &TPSDConfigBase::Y, &TPSDConfigBase::Z, &TPSDConfigBase::CenterX, &TPSDConfigBase::CenterY,
        &TPSDConfigBase::CenterZ, &TPSDConfigBase::RotateX, &TPSDConfigBase::RotateY, &TPSDConfigBase::Scale,
        &TPSDConfigBase::Transparent, &TPSDConfigBase::AspectRatio})
    EXPECT_DOUBLE_EQ(readBack.*property, config.*property);
  // RotateZ is checked separately because the saved value was clamped and no longer equals
  // config.RotateZ.
  EXPECT_DOUBLE_EQ(readBack.RotateZ, 3600);
  EXPECT_EQ(readBack.BlendMode, "乗算");
}

TEST_F(CharaBind, CostumeTextSurvivesTheEditorsEscapes) {
  struct Case {
    std::string layers;
    std::string editorText;
  };
  // The editor writes ',' as "&c", '&' as "&&" and '=' as "&e", so "a,b&c" becomes "a&cb&&c".
  // Reading the copy must undo this exactly.
  const Case cases[] = {
      {"0AQ_-Zz9", "0AQ_-Zz9"},
      {"a,b&c", "a&cb&&c"},
      {"x=1,y=0", "x&e1&cy&e0"},
      {"&c&&", "&&c&&&&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers);
    TTimelineObject* obj = Focus(CharacterObject({}, "old"));
    TCharaPSDDressItem dress;
    dress.LayerStr = c.layers;
    ASSERT_TRUE(dress.SaveToAviUtl2Object());
    EXPECT_EQ(Item(obj, kCostume, "服装"), c.editorText);
    EXPECT_EQ(Item(obj, kVideo, "X"), "0.00");

    TTimelineObject* copy = FocusCopyOf(*obj);
    TCharaPSDDressItem readBack;
    ASSERT_TRUE(readBack.LoadFromAviUtl2Object());
    EXPECT_EQ(readBack.LayerStr, c.layers);
    // Both objects are deleted so that the next case's Focus starts from an empty timeline.
    Timeline.Delete(obj);
    Timeline.Delete(copy);
  }
}

// Each Load and Save must return whether its own effect was found on the focused object with an
// edit handle set. On false, the values keep their preset contents. When neither binds, the
// timeline text stays identical.
TEST_F(CharaBind, WithoutTheBoundEffectNothingChanges) {
  struct Case {
    const char* name;
    std::string alias;
    bool focus;
    bool placement;  // whether the placement binds
    bool costume;    // whether the costume binds
  };
  const Case cases[] = {
      {"no focused object", CharacterObject({{"X", "9"}}, "new"), false, false, false},
      {"text object", Header() + "[0.0]\r\neffect.name=テキスト\r\nテキスト=X\r\n", true, false, false},
      {"costume only", Header() + CostumeEffect("0", "new"), true, false, true},
      {"video only", Header() + VideoEffect("0", {{"X", "9"}}), true, true, false},
      {"no edit handle", CharacterObject({{"X", "9"}}, "new"), true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the timeline leaves each case with only its own object.
    Timeline.Clear();
    TTimelineObject* obj = Timeline.CreateFromAlias(c.alias, 1, 0, 100);
    ASSERT_NE(obj, nullptr);
    Timeline.SetFocus(c.focus ? obj : nullptr);
    // Only the "no edit handle" case clears EditHandle. Every other case restores it, so the order
    // of the cases does not matter.
    EditHandle = std::string(c.name) == "no edit handle" ? nullptr : Host.EditHandle();
    const std::string before = Timeline.AliasText();

    TPSDConfigBase config;
    config.X = 7;
    config.BlendMode = "乗算";
    TCharaPSDDressItem dress;
    dress.LayerStr = "keep";
    EXPECT_EQ(config.LoadFromAviUtl2Object(), c.placement);
    EXPECT_EQ(dress.LoadFromAviUtl2Object(), c.costume);
    if (!c.placement) {
      EXPECT_DOUBLE_EQ(config.X, 7);
      EXPECT_EQ(config.BlendMode, "乗算");
    }
    if (!c.costume) {
      EXPECT_EQ(dress.LayerStr, "keep");
    }
    EXPECT_EQ(config.SaveToAviUtl2Object(), c.placement);
    EXPECT_EQ(dress.SaveToAviUtl2Object(), c.costume);
    if (!c.placement && !c.costume) {
      EXPECT_EQ(Timeline.AliasText(), before);
    }
  }
}

}  // namespace
