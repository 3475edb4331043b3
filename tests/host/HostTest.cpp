/*
 * Exercises THost, which plays the editor for plug-ins. It owns a timeline and gives out an edit
 * handle whose call_edit_section runs a callback with a section of entries acting on that
 * timeline. Because the callback receives only the section, tests pass a plain function that
 * reports into a global probe. Other tests load generic plug-ins, check what they register, and
 * check that nested sections and reserved entries land in UnexpectedCalls. Only one THost may
 * exist at a time, so each test builds its own and lets it go at its end.
 */
#include "host/Host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <functional>

#include "foundation/StringUtils.h"

namespace p2 {
namespace {

const std::string kTestPlugin = P2_BINARY_DIR "/tests/host/TestGenericPlugin.so";
const std::string kFaultyPlugin = P2_BINARY_DIR "/tests/host/TestFaultyPlugin.so";
const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";

// One object on layer 2 spanning frames 100–130, with one effect and one item.
const std::string kSerifObject =
    "[0]\r\nlayer=2\r\nframe=100,130\r\n"
    "[0.0]\r\neffect.name=セリフ入力@Pelmora2_Script\r\nセリフ=やあ\r\n";

// What an edit-section callback saw and did; the callback receives only the section.
struct TSectionProbe {
  bool sawSection = false;
  bool sawInfo = false;
  TEditInfo info{};
  // Run inside the section after info has been copied, and only when the section is not null.
  std::function<void(TEditSection&)> action;
};
// ProbeCallback dereferences this without checking, so it must run only while RunSection has it
// set.
TSectionProbe* GProbe = nullptr;

// Info is copied so the test can read it after the section has ended.
void ProbeCallback(TEditSection* section) {
  GProbe->sawSection = section != nullptr;
  GProbe->sawInfo = section != nullptr && section->info != nullptr;
  if (GProbe->sawInfo) GProbe->info = *section->info;
  if (section != nullptr && GProbe->action) GProbe->action(*section);
}

bool RunSection(THost& host, TSectionProbe& probe) {
  GProbe = &probe;
  // The result is true when the section ran. It is false for a null callback or a section
  // requested inside another.
  const bool ran = host.EditHandle()->call_edit_section(&ProbeCallback);
  GProbe = nullptr;
  return ran;
}

TEST(Host, OnlyOneHostAtATime) {
  THost host;
  EXPECT_EQ(THost::Current(), &host);
  // While the first host exists, constructing a second throws std::logic_error.
  EXPECT_THROW(THost second, std::logic_error);
}

TEST(Host, SectionReportsRateCursorAndLayer) {
  THost host;
  // The rate and scale come back exactly as set: 30000/1001, unreduced.
  host.Timeline().Rate = 30000;
  host.Timeline().Scale = 1001;
  host.Timeline().CursorFrame = 300;
  host.Timeline().SelectedLayer = 4;
  TSectionProbe probe;
  ASSERT_TRUE(RunSection(host, probe));
  ASSERT_TRUE(probe.sawInfo);
  EXPECT_EQ(probe.info.rate, 30000);
  EXPECT_EQ(probe.info.scale, 1001);
  EXPECT_EQ(probe.info.frame, 300);
  EXPECT_EQ(probe.info.layer, 4);
  EXPECT_EQ(host.EditSectionsRun(), 1);
}

TEST(Host, SectionEntriesWorkOnTheTimeline) {
  THost host;
  TSectionProbe probe;
  probe.action = [](TEditSection& s) {
    TObjectHandle created = s.create_object_from_alias(kSerifObject.c_str(), 2, 100, 30);
    ASSERT_NE(created, nullptr);
    // Frame 115 lies inside 100–130. Frame 131 finds nothing, so frame 130 is the last frame the
    // object covers.
    EXPECT_EQ(s.find_object(2, 115), created);
    EXPECT_EQ(s.find_object(2, 131), nullptr);
    // The alias read back equals the text it was created from, byte for byte.
    EXPECT_EQ(std::string(s.get_object_alias(created)), kSerifObject);
    EXPECT_STREQ(s.get_object_item_value(created, u"セリフ入力@Pelmora2_Script", u"セリフ"), "やあ");
    // A successful set returns 1, and the new value reads back at once.
    EXPECT_EQ(s.set_object_item_value(created, u"セリフ入力@Pelmora2_Script", u"セリフ", "じゃあ"), 1);
    EXPECT_STREQ(s.get_object_item_value(created, u"セリフ入力@Pelmora2_Script", u"セリフ"), "じゃあ");
    s.set_focus_object(created);
    EXPECT_EQ(s.get_focus_object(), created);
    // The cursor and layer set inside the section are visible on the timeline after it ends, as
    // the next checks show.
    s.set_cursor_layer_frame(5, 131);
  };
  ASSERT_TRUE(RunSection(host, probe));
  EXPECT_EQ(host.Timeline().CursorFrame, 131);
  EXPECT_EQ(host.Timeline().SelectedLayer, 5);
  EXPECT_EQ(host.Timeline().Count(), 1u);

  probe.action = [](TEditSection& s) {
    TObjectHandle object = s.find_object(2, 100);
    s.delete_object(object);
    // Deleting the focused object also clears the focus.
    EXPECT_EQ(s.get_focus_object(), nullptr);
    EXPECT_EQ(s.find_object(2, 100), nullptr);
  };
  ASSERT_TRUE(RunSection(host, probe));
  EXPECT_EQ(host.Timeline().Count(), 0u);
  // Ordinary entries are not recorded as unexpected calls.
  EXPECT_TRUE(host.UnexpectedCalls().empty());
}

TEST(Host, WhatIsNotThereGivesNeutralResults) {
  THost host;
  TSectionProbe probe;
  probe.action = [](TEditSection& s) {
    // The address of made_up was never given out by the host, so every entry must return null or
    // 0, or do nothing, instead of treating it as an object.
    int made_up = 0;
    EXPECT_EQ(s.find_object(0, 0), nullptr);
    EXPECT_EQ(s.get_focus_object(), nullptr);
    EXPECT_EQ(s.get_object_alias(nullptr), nullptr);
    EXPECT_EQ(s.get_object_alias(&made_up), nullptr);
    EXPECT_EQ(s.get_object_item_value(&made_up, u"a", u"b"), nullptr);
    EXPECT_EQ(s.get_object_item_value(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(s.set_object_item_value(&made_up, u"a", u"b", "c"), 0);
    EXPECT_EQ(s.set_object_item_value(nullptr, u"a", u"b", nullptr), 0);
    EXPECT_EQ(s.create_object_from_alias(nullptr, 0, 0, 0), nullptr);
    // An empty text and a text that is not alias text create nothing.
    EXPECT_EQ(s.create_object_from_alias("", 0, 0, 0), nullptr);
    EXPECT_EQ(s.create_object_from_alias("not alias", 0, 0, 0), nullptr);
    s.delete_object(&made_up);
    s.set_focus_object(&made_up);
    EXPECT_EQ(s.get_focus_object(), nullptr);
  };
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RunSection(host, probe));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(host.UnexpectedCalls().empty());
  // A null callback is refused and nothing runs.
  EXPECT_FALSE(host.EditHandle()->call_edit_section(nullptr));
}

TEST(Host, SectionCanBeWithheldToTryCallers) {
  THost host;
  TSectionProbe probe;
  // NullSection gives the callback a null section, and NoInfo gives a section whose info is null.
  // This lets tests see how a caller copes with each.
  host.SetSectionMode(THost::TSectionMode::NullSection);
  ASSERT_TRUE(RunSection(host, probe));
  EXPECT_FALSE(probe.sawSection);
  host.SetSectionMode(THost::TSectionMode::NoInfo);
  ASSERT_TRUE(RunSection(host, probe));
  EXPECT_TRUE(probe.sawSection);
  EXPECT_FALSE(probe.sawInfo);
}

TEST(Host, NestedSectionsAndUnusedEntriesAreReported) {
  THost host;
  TSectionProbe probe;
  probe.action = [&](TEditSection& s) {
    // The nested request returns false without running. It and the reserved entry are both
    // recorded, in the order they happened.
    EXPECT_FALSE(host.EditHandle()->call_edit_section(&ProbeCallback));
    s.reserved64();
  };
  testing::internal::CaptureStderr();
  RunSection(host, probe);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host.UnexpectedCalls(), (std::vector<std::string>{"編集セクションの中で編集セクションが求められました",
                                                              "編集セクションのオフセット 64 の関数が呼ばれました"}));
  // The same report also goes to stderr.
  EXPECT_NE(err.find("オフセット 64"), std::string::npos);
}

TEST(Host, GenericPluginIsInitialisedRegisteredAndUninitialised) {
  THost host;
  std::string error;
  // Loading runs the plug-in's registration, which adds one client window and one menu and asks
  // once for the edit handle.
  ASSERT_TRUE(host.LoadGenericPlugin(kTestPlugin, &error)) << error;
  EXPECT_EQ(host.PluginInformation(), "テスト プラグイン");
  ASSERT_EQ(host.ClientWindows().size(), 1u);
  EXPECT_EQ(host.ClientWindows()[0].Name, "テスト");
  EXPECT_NE(host.ClientWindows()[0].Window, nullptr);
  ASSERT_EQ(host.Menus().size(), 1u);
  EXPECT_EQ(host.EditHandleRequests(), 1);

  // The plug-in's own view, through a second handle on the same library.
  void* self = dlopen(kTestPlugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr);
  auto menuCalls = reinterpret_cast<int (*)()>(dlsym(self, "TestMenuCalls"));
  auto editHandle = reinterpret_cast<TEditHandle* (*)()>(dlsym(self, "TestEditHandle"));
  auto callReserved = reinterpret_cast<void (*)()>(dlsym(self, "TestCallReservedEntry"));
  // The plug-in was given the same edit handle the host exposes.
  EXPECT_EQ(editHandle(), host.EditHandle());
  EXPECT_TRUE(host.InvokeMenu("テスト"));
  EXPECT_FALSE(host.InvokeMenu("無い"));
  EXPECT_EQ(menuCalls(), 1);
  testing::internal::CaptureStderr();
  callReserved();
  testing::internal::GetCapturedStderr();
  // Calling the reserved entry at index 3 of the host table is recorded in UnexpectedCalls.
  EXPECT_EQ(host.UnexpectedCalls(), std::vector<std::string>{"ホスト表の 3 番の関数が呼ばれました"});
  dlclose(self);
}

// A registration that lets out what is no standard exception half way is
// refused while the plug-in is still loaded, and what it registered goes.
TEST(Host, APluginWhoseRegistrationThrowsIsRefusedAndLeavesNothingRegistered) {
  THost host;
  std::string error;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host.LoadGenericPlugin(kFaultyPlugin, &error, 0));
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, kFaultyPlugin + ": RegisterPlugin が例外を投げました");
  EXPECT_NE(diagnostics.find("host: RegisterPlugin: 不明な例外"), std::string::npos) << diagnostics;
  // Nothing the plug-in registered before its exception remains, and its menu entry cannot be
  // invoked.
  EXPECT_TRUE(host.ClientWindows().empty());
  EXPECT_TRUE(host.Menus().empty());
  EXPECT_FALSE(host.InvokeMenu("例外"));
}

TEST(Host, MissingExportsAreNamed) {
  THost host;
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {kModule, kModule + " は RegisterPlugin を公開していません"},
      {"/nonexistent/plugin.so", "/nonexistent/plugin.so を読み込めません: "},
  };
  for (const auto& c : cases) {
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host.LoadGenericPlugin(c.path, &error));
    testing::internal::GetCapturedStderr();
    // Only the prefix is compared, because for a missing file the loader's own reason follows it.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace p2
