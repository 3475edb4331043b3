// set_song of Pelmora2_Module through the stand-in editor: the note record of
// the lyric character sounding at a frame, from song cache files kept in the
// module's cache.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/SharedAreaTestScope.h"
#include "common/SongCacheFile.h"
#include "common/TempDir.h"
#include "foundation/StringUtils.h"
#include "host/ScriptModuleDriver.h"
#include "module/ModuleInfo.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

namespace fs = std::filesystem;
using p2test::TTestNote;

const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";

// あ and い make one phrase (gap 0.05 s); か starts the next one (gap 1 s).
const std::vector<TTestNote> kSong = {
    {0, 0.0, 0.5, 60, 100, "あ"},
    {0, 0.55, 1.0, 62, 90, "い"},
    {0, 2.0, 2.5, 64, 80, "か"},
    {1, 0.0, 3.0, 48, 70, "ん"},
};

const std::string kA =
    "note_StartSec=0;note_EndSec=0.5;note_Key=60;note_Velocity=100;note_Lyric=あ;note_AIUEO=a;"
    "note_Count=0;";
const std::string kI =
    "note_StartSec=0.55;note_EndSec=1;note_Key=62;note_Velocity=90;note_Lyric=い;"
    "note_AIUEO=i;note_Count=1;";
const std::string kPrevA =
    "prev_StartSec=0;prev_EndSec=0.5;prev_Key=60;prev_Velocity=100;prev_Lyric=あ;"
    "prev_AIUEO=a;prev_Count=0;";
const std::string kKa =
    "note_StartSec=2;note_EndSec=2.5;note_Key=64;note_Velocity=80;note_Lyric=か;"
    "note_AIUEO=a;note_Count=0;";

class SetSongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    song_ = (folder_ / "曲.ini").string();
    p2test::WriteSongCacheFile(song_, kSong);
    std::string error;
    ASSERT_TRUE(module_.Load(kModule, &error)) << error;
  }
  void TearDown() override { module_.Unload(); }

  // set_song on `layer`; what the Song area then holds there.
  std::string SetSong(const std::vector<TScriptArg>& args, int32_t layer = 1) {
    EXPECT_EQ(module_.Call("set_song", args), std::vector<TScriptValue>{});
    return Utf16ToUtf8(TSharedMemoryManager("Local\\GSharedSong", 100, 4000).GetText(layer));
  }
  std::string At(int32_t framerate, int32_t frame, const std::string& file, int32_t track = 0) {
    return SetSong({framerate, frame, 1, file, track});
  }
  // Gives the file a modification time `seconds` from now, so a rewrite is
  // seen whatever the file system's time resolution.
  void SetFileTime(const std::string& file, int seconds) {
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }

  p2test::TSharedAreaTestScope scope_;
  p2test::TempDir folder_;
  std::string song_;
  TScriptModuleDriver module_;
};

TEST_F(SetSongTest, RecordOfTheCharacterSoundingAtTheFrame) {
  const struct {
    int32_t framerate, frame, track;
    std::string record;
  } cases[] = {
      {0, 123, 0, "sec=0;" + kA},  // no frame rate: 0 s
      {30, 6, 0, "sec=0.2;" + kA},
      {30, 15, 0, "sec=0.5;"},                // between あ and い
      {30, 18, 0, "sec=0.6;" + kI + kPrevA},  // い continues the phrase of あ
      {30, 45, 0, "sec=1.5;"},
      {30, 60, 0, "sec=2;" + kKa},  // か starts a phrase: no prev_ pairs
      {30, 90, 0, "sec=3;"},        // after the song
      {30, 30, 1,
       "sec=1;note_StartSec=0;note_EndSec=3;note_Key=48;note_Velocity=70;note_Lyric=ん;"
       "note_AIUEO=n;note_Count=0;"},
      {30, 6, 7, "sec=0.2;"},  // no such track
      {30, -30, 0, "sec=-1;"},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.framerate, c.frame, song_, c.track), c.record) << c.frame;
}

TEST_F(SetSongTest, CallsThatLackWhatTheyNeedLeaveTheSlot) {
  const std::vector<std::vector<TScriptArg>> cases = {
      {30},        // fewer than two arguments
      {30, 6, 1},  // no file
      {30, 6, 1, std::string("")},
      {30, 6, 1, TScriptNil{}},
      {30, 6, 100, song_, 0},  // layer out of range
      {30, 6, -1, song_, 0},
  };
  SetSong({30, 6, 1, song_, 0});
  for (const auto& args : cases) EXPECT_EQ(SetSong(args), "sec=0.2;" + kA) << args.size();
}

TEST_F(SetSongTest, AbsentTrackReadsAsTrackZero) {
  EXPECT_EQ(SetSong({30, 6, 1, song_}), "sec=0.2;" + kA);
  EXPECT_EQ(SetSong({30, 6, 1, song_, TScriptNil{}}), "sec=0.2;" + kA);
}

TEST_F(SetSongTest, RewrittenFileIsReadAgainOnlyWhenItsTimeChanges) {
  SetFileTime(song_, -100);
  const fs::file_time_type loaded = fs::last_write_time(song_);
  EXPECT_EQ(At(30, 6, song_), "sec=0.2;" + kA);

  p2test::WriteSongCacheFile(song_, {{0, 0.0, 0.5, 67, 100, "お"}});
  fs::last_write_time(song_, loaded);
  EXPECT_EQ(At(30, 6, song_), "sec=0.2;" + kA);  // same time: the cached song

  SetFileTime(song_, 0);
  EXPECT_EQ(At(30, 6, song_),
            "sec=0.2;note_StartSec=0;note_EndSec=0.5;note_Key=67;note_Velocity=100;"
            "note_Lyric=お;note_AIUEO=o;note_Count=0;");
}

TEST_F(SetSongTest, FilesThatComeAndGo) {
  const std::string later = (folder_ / "後.ini").string();
  EXPECT_EQ(At(30, 6, later), "sec=0.2;");
  p2test::WriteSongCacheFile(later, kSong);
  EXPECT_EQ(At(30, 6, later), "sec=0.2;" + kA);
  fs::remove(later);
  EXPECT_EQ(At(30, 6, later), "sec=0.2;");
}

TEST_F(SetSongTest, FileNamesCompareExactly) {
  const std::string upper = (folder_ / "SONG.ini").string(), lower = (folder_ / "song.ini").string();
  p2test::WriteSongCacheFile(upper, kSong);
  p2test::WriteSongCacheFile(lower, {{0, 0.0, 0.5, 67, 100, "お"}});
  EXPECT_EQ(At(30, 6, upper), "sec=0.2;" + kA);
  EXPECT_EQ(GetModuleInfoText(At(30, 6, lower), "note_Lyric"), "お");
  EXPECT_EQ(At(30, 6, (folder_ / "Song.ini").string()), "sec=0.2;");
}

TEST_F(SetSongTest, ContentThatIsNoSongGivesTheTimeAlone) {
  const std::string bad = (folder_ / "bad.ini").string();
  const std::string contents[] = {
      std::string("\x00\xff\xfe\x80garbage\x00", 12),
      "[Note]\n{0}\nStartSec=abc\nEndSec=\nKey=99999999999999999999\n{1}\nStartSec=1e308\nEndSec=-1e308\n",
      "[Info]\n{Root}\nDivision=0\n[Note]\n{0\n",
      std::string(100000, '['),
  };
  for (const std::string& content : contents) {
    std::ofstream(bad, std::ios::binary) << content;
    SetFileTime(bad, 0);
    EXPECT_EQ(GetModuleInfoText(At(30, 6, bad), "sec"), "0.2");
  }
}

// A file the module cannot open: a mode-0 file, or for root (who may read
// any file) a write-only kernel attribute.
std::string UnreadablePath(const fs::path& folder) {
  if (geteuid() != 0) {
    const fs::path file = folder / "locked.ini";
    std::ofstream(file) << "[Note]\n";
    chmod(file.c_str(), 0);
    return file.string();
  }
  const char* writeOnly = "/sys/bus/pci/rescan";
  if (fs::is_regular_file(writeOnly) && !std::ifstream(writeOnly)) return writeOnly;
  return {};
}

TEST_F(SetSongTest, UnreadableFileGivesTheTimeAloneAndIsNotRetriedEveryFrame) {
  const std::string file = UnreadablePath(folder_.path());
  if (file.empty()) GTEST_SKIP() << "no unreadable file on this system";
  testing::internal::CaptureStderr();
  for (int32_t frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(At(30, frame, file), "sec=" + FormatModuleFloat(frame / 30.0) + ";");
  }
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 1) << diagnostics;
  EXPECT_NE(diagnostics.find(file), std::string::npos);
}

}  // namespace
}  // namespace p2
