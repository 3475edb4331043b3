#include "editor/AviUtl2RTTIBind.h"

#include <gtest/gtest.h>

#include "editor/AviUtl2EditAccess.h"
#include "host/Host.h"

using namespace p2;

namespace {

// Settings of one effect, as the character tool binds them.
class TBlinkSettings : public TAviUtl2RTTIBind {
 public:
  P2_PUBLISHED(TBlinkSettings, TAviUtl2RTTIBind)
  double Interval = 4;
  double Scale = 1;
  int32_t Count = 2;
  std::string Layers = "start";
  bool Bindable = true;

  TBlinkSettings() {
    FAviEffect = "目パチ";
    // The ranges hold in both directions: loading 250 gives 100 here, and loading 0.1 gives 0.5
    // for 拡大.
    BindFloat("間隔", "Interval", 0, 100);
    BindFloat("拡大", "Scale", 0.5, 10);
    // Count is an integer property bound as a float item; the 0..10 range applies to it as well.
    BindFloat("回数", "Count", 0, 10);
    BindStr("レイヤー", "Layers");
  }
  // Returning false makes both load and save fail without changing the property or the object's
  // item.
  bool CanBind(TObjectHandle) override { return Bindable; }
};
void TBlinkSettings::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Float("Interval", &TBlinkSettings::Interval);
  b.Float("Scale", &TBlinkSettings::Scale);
  b.Integer("Count", &TBlinkSettings::Count);
  b.String("Layers", &TBlinkSettings::Layers);
}

std::string ObjectAlias(const std::string& interval, const std::string& scale, const std::string& layers) {
  // 回数 is always 3 here, so a successful load moves Count from its default 2 to 3.
  return "[0]\r\nlayer=1\r\nframe=0,100\r\n[0.0]\r\neffect.name=目パチ\r\n間隔=" + interval + "\r\n拡大=" + scale +
         "\r\n回数=3\r\nレイヤー=" + layers + "\r\n";
}

class Binding : public ::testing::Test {
 protected:
  THost Host;
  TTimeline& Timeline = Host.Timeline();
  TBlinkSettings Settings;
  // Load and save reach the timeline only through the global EditHandle, so it must point at this
  // host before a test body runs.
  void SetUp() override { EditHandle = Host.EditHandle(); }
  void TearDown() override { EditHandle = nullptr; }

  TObjectHandle Focus(const std::string& alias) {
    TObjectHandle obj = Timeline.CreateFromAlias(alias, 1, 0, 100);
    Timeline.SetFocus(obj);
    return obj;
  }
  std::string Item(TObjectHandle obj, const char* item) {
    return Timeline.GetItemValue(obj, "目パチ", item).value_or("<none>");
  }
};

TEST_F(Binding, WithoutAFocusedObjectNothingHappens) {
  // The object is created but never focused, so neither call finds an object to work on.
  Timeline.CreateFromAlias(ObjectAlias("50", "2", "x"), 1, 0, 100);
  EXPECT_FALSE(Settings.LoadFromAviUtl2Object());
  EXPECT_FALSE(Settings.SaveToAviUtl2Object());
  EXPECT_EQ(Settings.Interval, 4);
  EXPECT_EQ(Item(Timeline.Find(1, 0), "間隔"), "50");
}

TEST_F(Binding, AnObjectThatCannotBeBoundIsLeftAlone) {
  TObjectHandle obj = Focus(ObjectAlias("50", "2", "x"));
  Settings.Bindable = false;
  EXPECT_FALSE(Settings.LoadFromAviUtl2Object());
  EXPECT_FALSE(Settings.SaveToAviUtl2Object());
  EXPECT_EQ(Settings.Interval, 4);
  EXPECT_EQ(Item(obj, "間隔"), "50");
}

TEST_F(Binding, LoadClampsNumbersAndUnescapesTexts) {
  Focus(ObjectAlias("250", "0.1", "a&cb&&c"));
  EXPECT_TRUE(Settings.LoadFromAviUtl2Object());
  EXPECT_EQ(Settings.Interval, 100);
  EXPECT_EQ(Settings.Scale, 0.5);
  EXPECT_EQ(Settings.Count, 3);
  // On load, &c decodes to a comma and && decodes to a single ampersand.
  EXPECT_EQ(Settings.Layers, "a,b&c");
}

TEST_F(Binding, ItemsThatAreNotPlainNumbersLeaveTheirPropertiesUnchanged) {
  // The animated 拡大 value has four comma-separated fields, so it is not a plain number; 間隔 "abc"
  // is not a number either.
  Focus(ObjectAlias("abc", "0.50,2.00,直線移動,0", "x"));
  EXPECT_TRUE(Settings.LoadFromAviUtl2Object());
  EXPECT_EQ(Settings.Interval, 4);
  EXPECT_EQ(Settings.Scale, 1);
  EXPECT_EQ(Settings.Count, 3);
  EXPECT_EQ(Settings.Layers, "x");
}

TEST_F(Binding, MissingAndEmptyItemsLeaveTheirPropertiesUnchanged) {
  // Only 間隔 and an empty レイヤー are present; 拡大 and 回数 are missing.
  Focus("[0]\r\nlayer=1\r\nframe=0,100\r\n[0.0]\r\neffect.name=目パチ\r\n間隔=7\r\nレイヤー=\r\n");
  EXPECT_TRUE(Settings.LoadFromAviUtl2Object());
  EXPECT_EQ(Settings.Interval, 7);
  EXPECT_EQ(Settings.Scale, 1);
  EXPECT_EQ(Settings.Count, 2);
  EXPECT_EQ(Settings.Layers, "start");
}

TEST_F(Binding, SaveWritesEscapedTextsAndKeepsAnimatedItems) {
  TObjectHandle obj = Focus(ObjectAlias("50", "0.50,2.00,直線移動,0", "x"));
  Settings.Interval = 42.5;
  Settings.Scale = 3;
  Settings.Count = 20;
  Settings.Layers = "p,q";
  EXPECT_TRUE(Settings.SaveToAviUtl2Object());
  EXPECT_EQ(Item(obj, "間隔"), "42.5");
  EXPECT_EQ(Item(obj, "拡大"), "0.50,2.00,直線移動,0");
  // The value 20 is clamped to the upper bound 10 as it is written.
  EXPECT_EQ(Item(obj, "回数"), "10");
  EXPECT_EQ(Item(obj, "レイヤー"), "p&cq");

  TBlinkSettings readBack;
  // A fresh instance with default values reads the same focused object back.
  EXPECT_TRUE(readBack.LoadFromAviUtl2Object());
  EXPECT_EQ(readBack.Layers, "p,q");
  EXPECT_EQ(readBack.Interval, 42.5);
}

TEST_F(Binding, NumbersKeepFifteenSignificantDigits) {
  TObjectHandle obj = Focus(ObjectAlias("50", "2", "x"));
  Settings.Interval = 1.0 / 3;
  EXPECT_TRUE(Settings.SaveToAviUtl2Object());
  EXPECT_EQ(Item(obj, "間隔"), "0.333333333333333");
}

TEST_F(Binding, SaveReportsAnItemTheEditorRefused) {
  TObjectHandle obj = Focus("[0]\r\nlayer=1\r\nframe=0,100\r\n[0.0]\r\neffect.name=目パチ\r\n間隔=7\r\n");
  Settings.Interval = 9;
  // The object lacks the other three items, so save reports failure, yet 間隔 is still written.
  EXPECT_FALSE(Settings.SaveToAviUtl2Object());
  EXPECT_EQ(Item(obj, "間隔"), "9");
}

}  // namespace
