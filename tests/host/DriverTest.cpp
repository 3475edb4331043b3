// The filter and input drivers against small test plug-ins.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "host/FilterDriver.h"
#include "host/FramePlayer.h"
#include "host/InputDriver.h"
#include "host/ScriptModuleDriver.h"

namespace p2 {
namespace {

// These plug-ins are built with the tests. kModule, a script module, serves where a library of the
// wrong kind is needed.
const std::string kFilter = P2_BINARY_DIR "/tests/host/TestFilterPlugin.so";
const std::string kInput = P2_BINARY_DIR "/tests/host/TestInputPlugin.so";
const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";
const std::string kTestModule = P2_BINARY_DIR "/tests/host/TestScriptModule.so";

// RTLD_NOLOAD gives a handle only if the driver has already loaded the library, and the extra
// reference is dropped at once. The returned pointer is therefore usable only while the driver
// keeps the library open, and it is null if the library is not loaded.
template <typename F>
F TestEntry(const std::string& library, const char* name) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  void* symbol = handle ? dlsym(handle, name) : nullptr;
  if (handle) dlclose(handle);
  return reinterpret_cast<F>(symbol);
}

TEST(FilterDriver, ItemsAreWrittenBeforeTheVideoCallback) {
  TFilterDriver filter;
  std::string error;
  ASSERT_TRUE(filter.Load(kFilter, &error)) << error;
  EXPECT_EQ(filter.Name(), "テストフィルタ");
  EXPECT_EQ(filter.Label(), "テスト");
  EXPECT_EQ(filter.ItemNames(), (std::vector<std::string>{"値", "参照レイヤー"}));
  EXPECT_TRUE(filter.SetItemValue("値", 42));
  // An unknown item name returns false and changes no item.
  EXPECT_FALSE(filter.SetItemValue("無い", 1));
  EXPECT_EQ(filter.ItemValue("値"), 42.0);
  EXPECT_TRUE(filter.ProcessVideo(17, 1));
  // The plug-in records the item value and frame it saw in its video callback. 42 proves
  // SetItemValue reached it before ProcessVideo(17, 1) called in.
  EXPECT_EQ(TestEntry<double (*)()>(kFilter, "TestSeenValue")(), 42.0);
  EXPECT_EQ(TestEntry<int (*)()>(kFilter, "TestSeenFrame")(), 17);
}

TEST(FilterDriver, PlayedFramesRunFiltersNamedByEffects) {
  TFilterDriver filter;
  ASSERT_TRUE(filter.Load(kFilter));
  TTimeline timeline;
  // Object 0 covers frames 0–4 with 値=7. Object 1 covers 5–9 and names no 値. Both run the test
  // filter through effect.name.
  ASSERT_NE(timeline.CreateFromAlias("[0]\r\nlayer=0\r\nframe=0,4\r\n[0.0]\r\neffect.name=テストフィルタ\r\n"
                                     "値=7,0,瞬間移動,0\r\n"
                                     "[1]\r\nlayer=1\r\nframe=5,9\r\n[1.0]\r\neffect.name=テストフィルタ\r\n",
                                     0, 0, 0),
            nullptr);
  TFramePlayer player(timeline, nullptr);
  player.AddFilter(&filter);
  // Frame 3 lies only in object 0, so exactly one effect runs, and the filter's callback returns
  // true.
  const auto events = player.PlayFrame(3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Effect, "テストフィルタ");
  EXPECT_EQ(events[0].Results, std::vector<TScriptValue>{true});
  EXPECT_EQ(TestEntry<double (*)()>(kFilter, "TestSeenValue")(), 7.0);
  // The second instance names no 値: it sees the plug-in's initial 1, not the first one's 7.
  EXPECT_EQ(player.PlayFrame(6).size(), 1u);
  EXPECT_EQ(TestEntry<double (*)()>(kFilter, "TestSeenValue")(), 1.0);
  // Frame 10 is past both objects, so no effect runs.
  EXPECT_TRUE(player.PlayFrame(10).empty());
}

TEST(FilterDriver, TheReferencedLayerIsPlayedBeforeTheFilter) {
  TFilterDriver filter;
  ASSERT_TRUE(filter.Load(kFilter));
  TTimeline timeline;
  ASSERT_NE(timeline.CreateFromAlias("[0]\r\nlayer=0\r\nframe=0,9\r\n[0.0]\r\neffect.name=テストフィルタ\r\n"
                                     "参照レイヤー=3\r\n"
                                     "[1]\r\nlayer=1\r\nframe=0,9\r\n[1.0]\r\neffect.name=記録\r\n"
                                     "[2]\r\nlayer=2\r\nframe=0,9\r\n[2.0]\r\neffect.name=記録\r\n",
                                     0, 0, 0),
            nullptr);
  TFramePlayer player(timeline, nullptr);
  player.AddFilter(&filter);
  // The handler records the layer the player reports as ScriptLayer, so the event list shows the
  // order in which layers were played.
  player.SetEffectHandler("記録", [](const TFramePlayer::TPlayContext& c, const TTimelineObject&,
                                     const TTimelineEffect& effect, std::vector<TFramePlayer::TEvent>& events) {
    events.push_back({c.ScriptLayer, effect.Name, "記録", {}});
  });
  const auto events = player.PlayFrame(4);
  std::vector<std::pair<int32_t, std::string>> order;
  for (const auto& event : events) order.emplace_back(event.Layer, event.Call);
  // Layers are one-based here. 参照レイヤー=3 names the layer=2 object, which plays first; then the
  // filter on layer=0 runs for frame 4; then the layer=1 object. Layer 3 is not played a second
  // time.
  EXPECT_EQ(order, (std::vector<std::pair<int32_t, std::string>>{{3, "記録"}, {1, "filter(4)"}, {2, "記録"}}));
}

TEST(FilterDriver, LibraryWithoutFilterTableIsNamed) {
  TFilterDriver filter;
  std::string error;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(filter.Load(kModule, &error));
  testing::internal::GetCapturedStderr();
  // The message names the library and the export it lacks; the loader's stderr output is swallowed
  // above.
  EXPECT_EQ(error, kModule + " は GetFilterPluginTable を公開していません");
}

TEST(ScriptModuleDriver, ArgumentTextsStayValidForTheWholeCall) {
  TScriptModuleDriver module;
  std::string error;
  ASSERT_TRUE(module.Load(kTestModule, &error)) << error;
  // Integers read as text are texts the host makes; each must outlive the next.
  const auto results = module.Call("join", {1, 22, std::string("abc"), 333, TScriptNil{}, -4});
  ASSERT_TRUE(results.has_value());
  EXPECT_EQ(*results, std::vector<TScriptValue>{std::string("1,22,abc,333,nil,-4")});
}

TEST(InputDriver, FramesAreReadTopDown) {
  TInputDriver input;
  std::string error;
  ASSERT_TRUE(input.Load(kInput, &error)) << error;
  EXPECT_EQ(input.Name(), "TestInput");
  // The plug-in's single filter text is split into the shown label and the file pattern.
  EXPECT_EQ(input.FileFilter(), (std::vector<std::string>{"テスト (*.tst)", "*.tst"}));
  testing::internal::CaptureStderr();
  // Opening a file that does not exist fails; the driver's diagnostics are captured and dropped.
  EXPECT_FALSE(input.Open("/nonexistent/file.tst", &error));
  testing::internal::GetCapturedStderr();

  const p2test::TempDir dir;
  const std::filesystem::path file = dir / "file.tst";
  std::ofstream(file) << "x";
  ASSERT_TRUE(input.Open(file.string(), &error)) << error;
  TInputPluginInfo info{};
  ASSERT_TRUE(input.Info(info, &error)) << error;
  EXPECT_EQ(info.n, 3);
  EXPECT_EQ(info.rate, 30);

  Bitmap frame;
  // ReadFrame returns the byte count: 4 × 2 pixels × 4 bytes = 32.
  ASSERT_EQ(input.ReadFrame(2, frame, &error), 32) << error;
  ASSERT_EQ(frame.Width(), 4);
  ASSERT_EQ(frame.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The test plug-in puts the frame number in red, the row in green and the column in blue,
      // all opaque. For example, pixel (3, 1) of frame 2 is 0xFF020103. Green equal to y shows
      // that row 0 arrives at the top.
      EXPECT_EQ(frame.Pixel(x, y),
                0xFF000000u | (2u << 16) | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x))
          << x << "," << y;
    }
  }
  EXPECT_TRUE(input.Close());
  // Once the file is closed, a second Close has nothing to close and returns false.
  EXPECT_FALSE(input.Close());
}

}  // namespace
}  // namespace p2
