// The built plug-ins' records read from outside, at the byte offsets where
// the editor reads them (AbiLayoutProbe.c knows nothing of the project's ABI
// header), so a field that moved in the header fails here.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/SharedAreaTestScope.h"
#include "common/TempDir.h"
#include "host/AbiLayoutProbe.h"

namespace {

// P2_BINARY_DIR is a build-time string literal; each test appends the plug-in's relative path to
// it.
const std::string kBuild = P2_BINARY_DIR;

// Reads a NUL-terminated UTF-16 text straight out of the plug-in's memory. A null pointer becomes
// "(null)", so a missing text shows in the failure message instead of crashing the comparison.
std::u16string Text(const void* text) { return text ? std::u16string(static_cast<const char16_t*>(text)) : u"(null)"; }

// A plug-in opened as the editor opens it; its table from the named export.
class TLibrary {
 public:
  // RTLD_NOW resolves every symbol at load, so a plug-in with an unresolved reference leaves
  // handle_ null here instead of failing on its first call. RTLD_LOCAL keeps its symbols from
  // resolving references in libraries loaded later.
  explicit TLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  // The tables and their texts live inside the library, so nothing taken from Table may be used
  // after this runs.
  ~TLibrary() {
    if (handle_) dlclose(handle_);
  }
  // Copying is deleted so two objects never dlclose the same handle.
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;

  // Treats the named export as a function with no arguments that returns the table, and calls it.
  // A failed load and a missing export both give null, which each test stops on with ASSERT_NE.
  const void* Table(const char* entry) const {
    auto get = handle_ ? reinterpret_cast<const void* (*)()>(dlsym(handle_, entry)) : nullptr;
    return get ? get() : nullptr;
  }

 private:
  void* handle_;
};

class AbiLayout : public ::testing::Test {
 protected:
  // As a fixture member, it is built before the test body loads a library and destroyed after the
  // body's TLibrary has closed it.
  p2test::TSharedAreaTestScope scope_;  // the plug-ins open their areas when loaded
};

TEST_F(AbiLayout, InputPluginTableAndInformationRecord) {
  const TLibrary library(kBuild + "/lyric_input/Pelmora2_LyricTelop.so");
  const void* table = library.Table("GetInputPluginTable");
  ASSERT_NE(table, nullptr);
  const p2test::TempDir dir;
  // The content is not a caption document, yet the open succeeds and reports 6 frames.
  std::ofstream(dir / "a.lyrictelop") << "not a caption document\r\n";
  const std::string file = (dir / "a.lyrictelop").string();
  // Each byte is widened to one UTF-16 unit, which is right only because the temporary path is
  // ASCII.
  const std::u16string path(file.begin(), file.end());  // an ASCII path
  // 1920 × 1080 × 4 = 8294400 bytes, the size the probe requires and the size sizeImage and
  // videoBytes must report.
  std::vector<unsigned char> frame(1920 * 1080 * 4);
  P2InputProbe probe;
  p2_probe_input(table, reinterpret_cast<const uint16_t*>(path.c_str()), frame.data(), &probe);

  EXPECT_EQ(probe.head.flag, 1);
  EXPECT_EQ(Text(probe.head.name), u"Pelmora2_LyricTelop");
  EXPECT_EQ(Text(probe.head.filterOrLabel), u"歌詞テロップデータ (*.lyrictelop)");
  EXPECT_EQ(Text(probe.head.information), u"翠雲堂2 歌詞テロッププラグイン AviUtl2 Beta27");
  EXPECT_TRUE(probe.hasAudio);
  EXPECT_TRUE(probe.hasConfig);
  EXPECT_TRUE(probe.lastSlotsEmpty);
  ASSERT_TRUE(probe.opened);
  EXPECT_NE(probe.infoResult, 0);
  EXPECT_EQ(probe.infoFlag, 1);
  EXPECT_EQ(probe.rate, 30);
  EXPECT_EQ(probe.scale, 1);
  EXPECT_EQ(probe.frames, 6);  // the empty document's default row
  EXPECT_EQ(probe.formatSize, 40);
  EXPECT_TRUE(probe.infoTailZero);
  // 40 is the size of the bitmap information header, matching formatSize above.
  EXPECT_EQ(probe.biSize, 40);
  EXPECT_EQ(probe.width, 1920);
  EXPECT_EQ(probe.height, 1080);
  EXPECT_EQ(probe.bitCount, 32);
  EXPECT_EQ(probe.sizeImage, 8294400);
  EXPECT_EQ(probe.videoBytes, 8294400);
  EXPECT_EQ(probe.closeResult, -1);
}

TEST_F(AbiLayout, FilterPluginTablesAndItems) {
  const struct {
    const char* library;
    std::u16string name, information;
    int itemCount;
    std::u16string lastItem;
    double lastMax;
  } cases[] = {
      {"/filters/Pelmora2_Filter_Face.so", u"翠雲堂2 表情", u"翠雲堂2 表情 AviUtl2 Beta23a", 1, u"表情", 9999},
      {"/filters/Pelmora2_Filter_LipSyncSong.so", u"翠雲堂2 口パク（ソング）",
       u"翠雲堂2 口パク（ソング） AviUtl2 Beta25", 9, u"ん", 4095},
  };
  // SCOPED_TRACE labels failures with the library path. An ASSERT inside the loop ends the whole
  // test at the first library without a table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    const TLibrary library(kBuild + c.library);
    const void* table = library.Table("GetFilterPluginTable");
    ASSERT_NE(table, nullptr);
    P2FilterProbe probe;
    p2_probe_filter(table, &probe);
    EXPECT_EQ(probe.head.flag, 1);
    EXPECT_EQ(Text(probe.head.name), c.name);
    EXPECT_EQ(Text(probe.head.filterOrLabel), u"翠雲堂2");
    EXPECT_EQ(Text(probe.head.information), c.information);
    EXPECT_TRUE(probe.hasVideo);
    EXPECT_FALSE(probe.hasAudio);
    EXPECT_EQ(probe.itemCount, c.itemCount);
    EXPECT_EQ(Text(probe.lastItemType), u"track");
    EXPECT_EQ(Text(probe.lastItemName), c.lastItem);
    EXPECT_EQ(probe.lastItemValue, 0.0);
    EXPECT_EQ(probe.lastItemMin, 0.0);
    EXPECT_EQ(probe.lastItemMax, c.lastMax);
    EXPECT_EQ(probe.lastItemStep, 1.0);
  }
}

TEST_F(AbiLayout, ScriptModuleTableAndFunctions) {
  const TLibrary library(kBuild + "/module/Pelmora2_Module.so");
  const void* table = library.Table("GetScriptModuleTable");
  ASSERT_NE(table, nullptr);
  P2ScriptModuleProbe probe;
  p2_probe_script_module(table, &probe);
  EXPECT_EQ(Text(probe.information), u"翠雲堂2 モジュール AviUtl2 Beta25");
  std::vector<std::u16string> names;
  for (int i = 0; i < probe.functionCount; ++i) names.push_back(Text(probe.functionNames[i]));
  // The whole vector is compared in table order, so a reordered or added function fails as surely
  // as a renamed one.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"set_text", u"get_text", u"set_dress", u"set_face", u"set_song"}));
  EXPECT_TRUE(probe.functionsSet);
}

}  // namespace
