// Pelmora2_Module loaded through the stand-in editor, as the editor loads it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "common/RunCommand.h"
#include "common/SharedAreaTestScope.h"
#include "common/TempDir.h"
#include "foundation/StringUtils.h"
#include "host/FramePlayer.h"
#include "host/Host.h"
#include "host/ScriptModuleDriver.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

// P2_BINARY_DIR is a build-time define naming the output tree where the module library is built.
const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";

using TValues = std::vector<TScriptValue>;

// Members are destroyed in reverse order, so the driver unloads the library before the shared-area
// scope is torn down.
class PluginModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(kModule, &error)) << error;
  }

  // Returns the pushed values. If the function is unknown or the call fails, it records a failure
  // and returns an empty list, so the test keeps going.
  TValues Call(const std::string& name, const std::vector<TScriptArg>& args) {
    auto results = module_.Call(name, args);
    EXPECT_TRUE(results) << name;
    return results ? *results : TValues{};
  }

  // The areas as another holder (the drawing filters, say) sees them.
  std::u16string Slot(const char* area, int32_t layer) {
    // Uses the same 100 slots of 4000 units as the module. Because it is not the creator, it maps
    // the module's bytes as they are.
    TSharedMemoryManager reader(area, 100, 4000);
    return reader.GetText(layer);
  }

  p2test::TSharedAreaTestScope scope_;
  TScriptModuleDriver module_;
};

TEST_F(PluginModuleTest, TableListsTheFunctionsInOrder) {
  // An unknown name yields no result at all, which differs from a known function that simply
  // pushes nothing.
  EXPECT_EQ(module_.Information(), "翠雲堂2 モジュール AviUtl2 Beta25");
  EXPECT_EQ(module_.FunctionNames(),
            (std::vector<std::string>{"set_text", "get_text", "set_dress", "set_face", "set_song"}));
  EXPECT_FALSE(module_.Call("no_such_function", {}));
}

TEST_F(PluginModuleTest, GetTextGivesTheLineOnceThenEmpty) {
  Call("set_text", {30, 0, 5, std::string("一行目\\n二行目")});
  // The first read hands back the stored line and the second read gets an empty string, so
  // get_text consumes the line. The backslash-n pair is passed through as two characters.
  EXPECT_EQ(Call("get_text", {5}), TValues{std::string("一行目\\n二行目")});
  EXPECT_EQ(Call("get_text", {5}), TValues{std::string("")});
}

TEST_F(PluginModuleTest, GetTextOutsideTheLayersOrWithoutArgumentsPushesNothing) {
  // Layer 100 or more, a negative layer, or a call with no argument makes get_text push no value,
  // not even an empty string.
  const std::vector<std::vector<TScriptArg>> cases = {{100}, {-1}, {}, {1000000}};
  for (const auto& args : cases) EXPECT_TRUE(Call("get_text", args).empty()) << args.size();
}

TEST_F(PluginModuleTest, SetTextStoresLineAndFrameRecord) {
  // Empty text leaves the serif slot empty, and no frame record is written to the talk area
  // either.
  Call("set_text", {30, 12, 3, std::string("")});
  EXPECT_EQ(Slot("Local\\SharedSerif", 3), u"");
  EXPECT_EQ(Slot("Local\\ShareTalk", 3), u"");

  // With text present, set_text also stores frame and framerate in the talk area as a key=value
  // record, and it pushes no value.
  EXPECT_TRUE(Call("set_text", {30, 12, 3, std::string("a")}).empty());
  EXPECT_EQ(Slot("Local\\SharedSerif", 3), u"a");
  EXPECT_EQ(Slot("Local\\ShareTalk", 3), u"frame=12;framerate=30;");
}

TEST_F(PluginModuleTest, CallsThatLackWhatTheyNeedChangeNothing) {
  const struct {
    const char* function;
    std::vector<TScriptArg> args;
  } cases[] = {
      {"set_text", {30, 12, 3}},                      // no text argument
      {"set_text", {30, 12, 3, TScriptNil{}}},        // absent text
      {"set_text", {30}},                             // fewer than two arguments
      {"set_text", {30, 12, 100, std::string("x")}},  // layer out of range
      {"set_text", {30, 12, -1, std::string("x")}},
      {"set_dress", {30, 12, 3, std::string("")}},
      {"set_dress", {30, 12, 100, std::string("x")}},
      {"set_face", {30, 12, 3}},
      {"set_face", {30, 12, -5, std::string("x")}},
  };
  // After all the refused calls, every one of the 100 slots in all four areas is still empty.
  for (const auto& c : cases) EXPECT_TRUE(Call(c.function, c.args).empty()) << c.function;
  TSharedMemoryManager serif("Local\\SharedSerif", 100, 4000), talk("Local\\ShareTalk", 100, 4000),
      dress("Local\\SharedDress", 100, 4000), face("Local\\SharedFace", 100, 4000);
  for (int32_t layer = 0; layer < 100; ++layer) {
    for (const TSharedMemoryManager* area : {&serif, &talk, &dress, &face}) {
      EXPECT_EQ(area->GetText(layer), u"") << layer;
    }
  }
}

TEST_F(PluginModuleTest, DressAndFaceGoToTheirAreas) {
  Call("set_dress", {30, 7, 2, std::string("1AbC-_")});
  Call("set_face", {30, 7, 2, std::string("笑顔")});
  EXPECT_EQ(Slot("Local\\SharedDress", 2), u"1AbC-_");
  EXPECT_EQ(Slot("Local\\SharedFace", 2), u"笑顔");
  EXPECT_EQ(Slot("Local\\SharedSerif", 2), u"");
  // set_song also pushes no value here.
  EXPECT_TRUE(Call("set_song", {30, 7, 2, std::string("song.ini"), 0}).empty());
}

TEST_F(PluginModuleTest, LongTextIsCut) {
  // The 5000 units are cut to 3999 so the 4000-unit slot keeps room for its zero end unit.
  // get_text returns the same cut line as 3999 UTF-8 bytes.
  Call("set_text", {30, 0, 9, std::string(5000, 'x')});
  EXPECT_EQ(Slot("Local\\SharedSerif", 9), std::u16string(3999, u'x'));
  const TValues line = Call("get_text", {9});
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(std::get<std::string>(line[0]).size(), 3999u);
}

TEST_F(PluginModuleTest, SecondLibraryAndOtherProcessSeeTheTexts) {
  // A second copy of the library has its own globals and opens the areas itself.
  const p2test::TempDir dir;
  // The copy has a different path, so loading it gives a separate library instance instead of a
  // second reference to the first one.
  const std::filesystem::path copy = dir / "Pelmora2_Module_copy.so";
  std::filesystem::copy_file(kModule, copy, std::filesystem::copy_options::overwrite_existing);
  TScriptModuleDriver second;
  std::string error;
  ASSERT_TRUE(second.Load(copy.string(), &error)) << error;
  Call("set_text", {30, 1, 4, std::string("共有")});
  // The copy reads the line set through the first library, so both libraries map the same areas by
  // name.
  EXPECT_EQ(*second.Call("get_text", {4}), TValues{std::string("共有")});
  Call("set_face", {30, 1, 4, std::string("怒り")});

  // The forked child opens the face area on its own. It must find the text and must not be the
  // creator. _exit skips the destructors it inherited from the parent.
  const pid_t pid = fork();
  if (pid == 0) {
    TSharedMemoryManager face("Local\\SharedFace", 100, 4000);
    _exit(face.GetText(4) == u"怒り" && !face.Shared().IsOwner() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  module_.Unload();  // the copy still holds the areas
  // The earlier get_text through the copy already consumed slot 4, so this read is empty, while
  // the face slot still holds its text.
  EXPECT_EQ(*second.Call("get_text", {4}), TValues{std::string("")});
  EXPECT_EQ(Slot("Local\\SharedFace", 4), u"怒り");
  second.Unload();
}

TEST_F(PluginModuleTest, AfterEveryHolderClosedANewOpenerSeesZeros) {
  Call("set_text", {30, 1, 6, std::string("消える")});
  // With its only holder unloaded, no object remains under the scope's prefix. The reload
  // therefore creates zero-filled areas, and the earlier line is gone.
  module_.Unload();
  EXPECT_EQ(scope_.CountLeftovers(), 0);
  std::string error;
  ASSERT_TRUE(module_.Load(kModule, &error)) << error;
  EXPECT_EQ(Call("get_text", {6}), TValues{std::string("")});
}

TEST_F(PluginModuleTest, AreasThatCannotBeOpenedStopTheLibrary) {
  module_.Unload();
  const std::string posix = TSharedMemoryBase::PosixName("Local\\GSharedSong");
  // A 0644 object under the song area's name makes the library refuse to open that area, so
  // InitializePlugin returns false and the error is printed to stderr.
  const int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  // fchmod sets the exact mode, because shm_open's mode argument is reduced by the umask.
  fchmod(fd, 0644);
  close(fd);
  std::string error;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(module_.Load(kModule, &error));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, kModule + ": InitializePlugin が false を返しました");
  EXPECT_NE(err.find("Failed to create file mapping"), std::string::npos);
  shm_unlink(posix.c_str());
  EXPECT_EQ(scope_.CountLeftovers(), 0);  // the nine opened before were released
}

TEST_F(PluginModuleTest, ExportsOnlyItsEntryPoints) {
  // The dynamic symbol table of the library must list exactly these three names.
  EXPECT_EQ(p2test::LibraryExports(kModule),
            (std::vector<std::string>{"GetScriptModuleTable", "InitializePlugin", "UninitializePlugin"}));
}

// The timeline holds a line-input object on alias layer 2 over frames 100 to 130, a text object on
// layer 4 from frame 90 whose script calls get_text(3), and dress and face settings on layer 5
// over frames 0 to 300.
TEST_F(PluginModuleTest, PlayedFramesHandTheLineFromInputToDisplay) {
  THost host;
  const std::string alias =
      "[0]\r\nlayer=2\r\nframe=100,130\r\n"
      "[0.0]\r\neffect.name=セリフ入力@Pelmora2_Script\r\nセリフ=やあ\\nどうも\r\n"
      "[1]\r\nlayer=4\r\nframe=90,200\r\n"
      "[1.0]\r\neffect.name=テキスト\r\nサイズ=40.00\r\n"
      "テキスト=<?\\nlocal layer=3\\n\\nlocal func = "
      "obj.module(\"Pelmora2_Module\")\\nmes(func.get_text(layer));\\n?>\\n\r\n"
      "[2]\r\nlayer=5\r\nframe=0,300\r\n"
      "[2.0]\r\neffect.name=服装設定@Pelmora2_Script\r\n服装=1AB\r\n"
      "[2.1]\r\neffect.name=表情設定@Pelmora2_Script\r\n表情=通常\r\n";
  ASSERT_NE(host.Timeline().CreateFromAlias(alias, 2, 0, 0), nullptr);
  TFramePlayer player(host.Timeline(), &module_);

  // At frame 95 the line-input object has not started yet. Only get_text and the dress and face
  // calls run (three calls), and get_text reads empty.
  const auto before = player.PlayFrame(95);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(before[0].Call, "get_text(3)");
  EXPECT_EQ(before[0].Results, TValues{std::string("")});

  const auto during = player.PlayFrame(112);
  ASSERT_EQ(during.size(), 4u);
  // At frame 112 the line-input call gets the frame relative to its object, 112 - 100 = 12, and
  // alias layer 2 becomes 3. The dress and face object starts at 0, so it sends 112, and layer 5
  // becomes 6.
  EXPECT_EQ(during[0].Call, "set_text(30, 12, 3, \"やあ\\nどうも\")");
  // set_text runs before the text object in the same frame, so get_text already sees the line.
  EXPECT_EQ(during[1].Results, TValues{std::string("やあ\\nどうも")});
  EXPECT_EQ(during[2].Call, "set_dress(30, 112, 6, \"1AB\")");
  EXPECT_EQ(during[3].Call, "set_face(30, 112, 6, \"通常\")");
  EXPECT_EQ(Slot("Local\\ShareTalk", 3), u"frame=12;framerate=30;");
  EXPECT_EQ(Slot("Local\\SharedDress", 6), u"1AB");
  EXPECT_EQ(Slot("Local\\SharedFace", 6), u"通常");
}

}  // namespace
}  // namespace p2
