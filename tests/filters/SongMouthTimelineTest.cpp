// A song-input object and a song mouth filter played frame by frame through
// the stand-in editor with the real script module and filter: the mouth
// state follows the note sounding at each frame.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/SharedAreaTestScope.h"
#include "common/SongCacheFile.h"
#include "common/TempDir.h"
#include "foundation/StringUtils.h"
#include "host/FilterDriver.h"
#include "host/FramePlayer.h"
#include "host/Host.h"
#include "host/ScriptModuleDriver.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

namespace fs = std::filesystem;

// The script module and the song mouth filter are both loaded from the build tree.
const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";
const std::string kLipSyncSong = P2_BINARY_DIR "/filters/Pelmora2_Filter_LipSyncSong.so";

// Mouth state published for one frame: time, vowel, note count, previous vowel.
struct TMouth {
  std::string sec, vowel, count, prev;
  bool operator==(const TMouth&) const = default;
};

// Lets gtest print a TMouth when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const TMouth& m) {
  return out << m.sec << " " << m.vowel << " " << m.count << " " << m.prev;
}

// Alias text for an object on the given layer spanning frames 0 to 299. Its song input effect
// reads the given file on track 0.
std::string SongInput(int32_t layer, const std::string& file) {
  return "[0]\r\nlayer=" + std::to_string(layer) +
         "\r\nframe=0,299\r\n"
         "[0.0]\r\neffect.name=ソング入力@Pelmora2_Script\r\nファイル=" +
         file + "\r\nトラック=0\r\n";
}

// Alias text for the mouth filter, aimed at referenceLayer. Its mouth items are 1 to 7 and its
// speed is 1.00.
std::string Character(int32_t layer, int32_t referenceLayer) {
  return "[0]\r\nlayer=" + std::to_string(layer) +
         "\r\nframe=0,299\r\n"
         "[0.0]\r\neffect.name=翠雲堂2 口パク（ソング）\r\n参照レイヤー=" +
         std::to_string(referenceLayer) +
         "\r\n速度（秒）=1.00\r\n通常=1\r\nあ=2\r\nい=3\r\nう=4\r\nえ=5\r\nお=6\r\nん=7\r\n";
}

class SongMouthTimelineTest : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {
 protected:
  void SetUp() override {
    song_ = (folder_ / "song.ini").string();
    // Three notes: あ from 0 to 0.5 s, い from 0.55 to 1.0 s, and かう from 2.0 to 2.5 s.
    p2test::WriteSongCacheFile(
        song_, {{0, 0.0, 0.5, 60, 100, "あ"}, {0, 0.55, 1.0, 62, 100, "い"}, {0, 2.0, 2.5, 64, 100, "かう"}});
    std::string error;
    ASSERT_TRUE(module_.Load(kModule, &error)) << error;
    ASSERT_TRUE(filter_.Load(kLipSyncSong, &error)) << error;
  }

  // Opens the output area afresh and picks out slots 0, 1, 9 and 10.
  TMouth Mouth() {
    TSharedMemoryManager out("Local\\SharedLipSyncSong", 100, 4000);
    auto slot = [&](int32_t i) { return Utf16ToUtf8(out.GetText(i)); };
    return {slot(0), slot(1), slot(9), slot(10)};
  }

  p2test::TSharedAreaTestScope scope_;
  p2test::TempDir folder_;
  std::string song_;
  TScriptModuleDriver module_;
  TFilterDriver filter_;
};

TEST_P(SongMouthTimelineTest, MouthFollowsTheNoteOfEachFrame) {
  const auto [songLayer, characterLayer] = GetParam();
  THost host;  // 30 frames per second
  ASSERT_NE(host.Timeline().CreateFromAlias(SongInput(songLayer, song_), songLayer, 0, 0), nullptr);
  // The filter's reference layer is the song layer plus one; for example, a song on layer 0 is
  // referenced as layer 1.
  ASSERT_NE(host.Timeline().CreateFromAlias(Character(characterLayer, songLayer + 1), characterLayer, 0, 0), nullptr);
  TFramePlayer player(host.Timeline(), &module_);
  player.AddFilter(&filter_);

  // At 30 fps, frame 15 is 0.5 s, the end of あ, so the result is silence with count -1. Frame 17
  // is about 0.567 s, inside い, with previous vowel a. Frame 60 is 2 s, the か of かう, and frame 68
  // is about 2.267 s, its う.
  const struct {
    int32_t frame;
    TMouth mouth;
  } frames[] = {
      {0, {"0", "a", "0", ""}},
      {14, {"0.466666666666667", "a", "0", ""}},
      {15, {"0.5", "", "-1", ""}},
      {17, {"0.566666666666667", "i", "1", "a"}},
      {45, {"1.5", "", "-1", ""}},
      {60, {"2", "a", "0", ""}},                  // か of かう
      {68, {"2.26666666666667", "u", "1", "a"}},  // う of かう
      {80, {"2.66666666666667", "", "-1", ""}},
  };
  for (const auto& f : frames) {
    player.PlayFrame(f.frame);
    EXPECT_EQ(Mouth(), f.mouth) << "frame " << f.frame;
    TSharedMemoryManager out("Local\\SharedLipSyncSong", 100, 4000);
    // Slots 2 and 8 echo the 通常=1 and ん=7 written by Character.
    EXPECT_EQ(out.GetText(2), u"1");
    EXPECT_EQ(out.GetText(8), u"7");
  }
}

// The song input above the character, and below it.
INSTANTIATE_TEST_SUITE_P(Layouts, SongMouthTimelineTest, ::testing::Values(std::make_pair(0, 1), std::make_pair(4, 2)));

}  // namespace
}  // namespace p2
