#include "editor/AliasManagerObjectList.h"

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "common/CrLfLines.h"
#include "common/TempDir.h"
#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerFileList.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/MusicLipSync.h"

using namespace p2;
using p2test::Lines;

namespace {

std::string SavedAlias(const std::string& file) { return ReadFileBytes(PathFromUtf8(file)); }

template <class T>
std::string TextOf(const T& object) {
  TAliasStringList s;
  object.SaveToAlias(s);
  return s.SaveToText();
}

class SoundAlias : public ::testing::Test {
 protected:
  p2test::TempDir Dir;
  TExplorerFileSoundItem Sound;
  void SetUp() override {
    ASSERT_EQ(EditHandle, nullptr);
    Sound.FileName = p2test::WriteWav(Dir / "voice.wav", 2.5);
  }
  std::string SoundFileSection() const {
    return Lines({"[0.0]", "effect.name=音声ファイル", "再生位置=0.000,2.500,再生範囲,0", "再生速度=100.00",
                  "ファイル=" + Sound.FileName, "トラック=0", "ループ再生=0", "[0.1]", "effect.name=音声再生"});
  }
};

TEST_F(SoundAlias, PlainSoundLastsItsLengthWithTheBareVolume) {
  const std::string file = MakeSoundAlias(Sound);
  EXPECT_EQ(file, AliasManager().FileName);
  EXPECT_EQ(SavedAlias(file),
            Lines({"[0]", "layer=0", "frame=0,75"}) + SoundFileSection() + Lines({"音量=100.000", "左右=0.00"}));
}

TEST_F(SoundAlias, FadeInAndOutAddKeyFramesAndVolumeKeys) {
  Sound.FadeMode = 3;
  Sound.FadeIn = 1;
  Sound.FadeOut = 1;
  Sound.Volume = 80;
  Sound.Pan = -12.345;
  EXPECT_EQ(SavedAlias(MakeSoundAlias(Sound)),
            Lines({"[0]", "layer=0", "frame=0,30,45,75"}) + SoundFileSection() +
                Lines({"音量=0.000,80.000,80.000,0.000,直線移動,0", "左右=-12.35"}));
}

struct TFadeCase {
  const char* Label;
  int32_t Mode;
  double In, Out;
  const char* FrameLine;
  const char* Volume;
};

TEST_F(SoundAlias, FadeKeyFramesStayInsideTheObjectAndInOrder) {
  const std::vector<TFadeCase> cases = {
      {"fade-in longer than the sound", 1, 5, 0, "frame=0,75,75", "音量=0.000,100.000,100.000,直線移動,0"},
      {"fade-out longer than the sound", 2, 0, 5, "frame=0,0,75", "音量=100.000,100.000,0.000,直線移動,0"},
      {"fades overlapping", 3, 2, 2, "frame=0,60,60,75", "音量=0.000,100.000,100.000,0.000,直線移動,0"},
      {"negative fade-in", 1, -1, 0, "frame=0,0,75", "音量=0.000,100.000,100.000,直線移動,0"},
      {"negative fade-out", 2, 0, -1, "frame=0,75,75", "音量=100.000,100.000,0.000,直線移動,0"},
      {"unknown fade mode", 7, 1, 1, "frame=0,75", "音量=100.000"},
  };
  for (const auto& c : cases) {
    Sound.FadeMode = c.Mode;
    Sound.FadeIn = c.In;
    Sound.FadeOut = c.Out;
    const auto lines = SplitLines(SavedAlias(MakeSoundAlias(Sound)));
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[2], c.FrameLine) << c.Label;
    EXPECT_EQ(lines[12], c.Volume) << c.Label;
  }
}

TEST_F(SoundAlias, SoundSettingsReachTheirKeys) {
  Sound.PlaySpeed = 150;
  Sound.Track = 2;
  Sound.PlayLoop = 1;
  const auto lines = SplitLines(SavedAlias(MakeSoundAlias(Sound)));
  EXPECT_EQ(lines[6], "再生速度=150.00");
  EXPECT_EQ(lines[8], "トラック=2");
  EXPECT_EQ(lines[9], "ループ再生=1");
}

TEST_F(SoundAlias, MissingSoundFileGivesAnEmptyObject) {
  Sound.FileName = PathToUtf8(Dir / "missing.wav");
  const auto lines = SplitLines(SavedAlias(MakeSoundAlias(Sound)));
  EXPECT_EQ(lines[2], "frame=0,0");
  EXPECT_EQ(lines[5], "再生位置=0.000,0.000,再生範囲,0");
}

TEST_F(SoundAlias, FileNameWithALineBreakIsRefused) {
  Sound.FileName = PathToUtf8(Dir / "two\nlines.wav");
  EXPECT_THROW(MakeSoundAlias(Sound), std::invalid_argument);
}

TEST(PictureAlias, ThreeSecondsAtThirtyFramesWithThePictureSettings) {
  TExplorerFilePicturelItem picture;
  picture.FileName = "/p/a.png";
  picture.X = 1.5;
  picture.Y = -2;
  picture.Scale = 80;
  picture.AspectRatio = -12.5;
  picture.Transparent = 10;
  picture.RotateZ = 45;
  picture.CenterX = 3;
  picture.Group = 2;
  picture.BlendMode = "加算";
  EXPECT_EQ(SavedAlias(CreatePictureAlias(picture)),
            Lines({"[0]", "layer=0", "frame=0,90", "[0.0]", "effect.name=画像ファイル", "ファイル=/p/a.png",
                   "表示番号=0", "連番ファイル=0", "[0.1]", "effect.name=映像再生", "X=1.50", "Y=-2.00", "Z=0.00",
                   "Group=2", "中心X=3.00", "中心Y=0.00", "中心Z=0.00", "X軸回転=0.00", "Y軸回転=0.00",
                   "Z軸回転=45.00", "拡大率=80.000", "縦横比=-12.500", "透明度=10.00", "合成モード=加算"}));
}

TEST(AliasObjects, NormalAudioPlaysItsRange) {
  TAliasManagerNormalAudio audio;
  audio.FileName = "/v/a.wav";
  audio.StartPos = 0.5;
  audio.EndPos = 2.25;
  audio.Volume = 90;
  audio.Pan = 10;
  EXPECT_EQ(TextOf(audio), Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=音声ファイル",
                                  "再生位置=0.500,2.250,再生範囲,0", "再生速度=100.00", "ファイル=/v/a.wav",
                                  "トラック=0", "ループ再生=0", "[0.1]", "effect.name=音声再生", "音量=90.00",
                                  "左右=10.00"}));
}

TEST(AliasObjects, VideoFilePlaysTheWholeDocument) {
  TAliasManagerObjectVideoFile video;
  video.FileName = "/m/LyricTelopData.lyrictelop";
  EXPECT_EQ(TextOf(video),
            Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=動画ファイル",
                   "再生位置=0.000,33333.300,再生範囲,0", "再生速度=100.00", "ファイル=/m/LyricTelopData.lyrictelop",
                   "トラック=0", "ループ再生=0", "音声付き=0", "YUV=", "[0.1]", "effect.name=映像再生", "X=0.00",
                   "Y=0.00", "Z=0.00", "中心X=0.00", "中心Y=0.00", "中心Z=0.00", "X軸回転=0.00", "Y軸回転=0.00",
                   "Z軸回転=0.00", "拡大率=100.000", "縦横比=0.000", "透明度=0.00"}));
}

TEST(AliasObjects, DialogueInputTurnsEveryLineBreakIntoBackslashN) {
  TAliasManagerScriptSerifInput serif;
  serif.Serif = "a\r\nb\rc\nd\\e\"f";
  EXPECT_EQ(TextOf(serif),
            Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=セリフ入力@Pelmora2_Script",
                   "セリフ=a\\nb\\nc\\nd\\e\"f", "[0.1]", "effect.name=標準描画", "X=0.00", "Y=0.00", "Z=0.00",
                   "中心X=0.00", "中心Y=0.00", "中心Z=0.00", "X軸回転=0.00", "Y軸回転=0.00", "Z軸回転=0.00",
                   "拡大率=0.00", "縦横比=0.000", "透明度=0.00", "合成モード=通常モード"}));
}

TEST(AliasObjects, DialogueDisplayShowsTheLineOfItsLayer) {
  TAliasManagerScriptSerifOutput output;
  output.LayerView = 3;
  EXPECT_EQ(TextOf(output),
            Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=テキスト", "サイズ=40.00", "字間=0.00",
                   "行間=0.00", "表示速度=0.00", "フォント=Yu Gothic UI", "文字色=ffffff", "影・縁色=000000",
                   "文字装飾=標準文字", "文字揃え=中央揃え[中]", "B=0", "I=0",
                   "テキスト=<?\\nlocal layer=3\\n\\nlocal func = obj.module(\"Pelmora2_Module\")\\n"
                   "mes(func.get_text(layer));\\n?>\\n",
                   "文字毎に個別オブジェク=0", "自動スクロール=0", "移動座標上に表示=0",
                   "オブジェクトの長さを自動調節=0", "[0.1]", "effect.name=標準描画", "X=0.00", "Y=0.00", "Z=0.00",
                   "中心X=0.00", "中心Y=0.00", "中心Z=0.00", "X軸回転=0.00", "Y軸回転=0.00", "Z軸回転=0.00",
                   "拡大率=100.00", "縦横比=0.000", "透明度=0.00", "合成モード=通常モード"}));
}

TEST(AliasObjects, SongInputNamesTheTrackOnlyWithALipSyncEntry) {
  TAliasManagerScriptSong song;
  song.FileName = "/s/song.ust";
  const std::string head =
      Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=ソング入力@Pelmora2_Script", "ファイル=/s/song.ust"});
  EXPECT_EQ(TextOf(song), head);
  TMusicLipSyncItem lipSync;
  lipSync.TrackIndex = 4;
  song.LipSync = &lipSync;
  EXPECT_EQ(TextOf(song), head + "トラック=4\r\n");
}

TEST(AliasObjects, EntriesMustBeSetBeforeSaving) {
  EXPECT_THROW(TextOf(TAliasManagerObjectSound()), std::logic_error);
  EXPECT_THROW(TextOf(TAliasManagerObjectPicture()), std::logic_error);
}

TEST(ScriptText, EscapesInOrder) {
  EXPECT_EQ(EscapeScriptText("a\\b\"c\r\nd\re\nf"), "a\\\\b\\\"c\\nd\\ne\\nf");
  EXPECT_EQ(UnescapeScriptText("a\\\\b\\\"c\\nd"), "a\\b\"c\r\nd");
}

TEST(ScriptText, RoundTripsTextsWithCrLfBreaks) {
  for (const char* text : {"", "plain", "two\r\nlines\r\n", "quote \" and \\ backslash", "\\\\", "末尾\\",
                           "日本語\r\n\"引用\""}) {
    EXPECT_EQ(UnescapeScriptText(EscapeScriptText(text)), text) << text;
  }
}

TEST(ScriptText, LoneBreaksComeBackAsCrLf) {
  EXPECT_EQ(UnescapeScriptText(EscapeScriptText("a\nb\rc")), "a\r\nb\r\nc");
}

struct TFrameCase {
  double Seconds, FrameSeconds;
  int32_t Ceil, Nearest;
};

TEST(FrameCounts, NoiseNeverAddsAFrameAndHalvesGoToEven) {
  const std::vector<TFrameCase> cases = {
      {2.5, 1.0 / 30, 75, 75},       {1.0, 1.0 / 30, 30, 30},      {3.0, 1001.0 / 30000, 90, 90},
      {0.1, 0.1 / 3, 3, 3},          {2.51, 1.0 / 30, 76, 75},     {0.5 / 30, 1.0 / 30, 1, 0},
      {1.5 / 30, 1.0 / 30, 2, 2},    {2.5 / 30, 1.0 / 30, 3, 2},   {-1.0, 1.0 / 30, -30, -30},
      {1.0, 0, 30, 30},              {1.0, -5, 30, 30},            {1e300, 1.0 / 30, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FramesCeil(c.Seconds, c.FrameSeconds), c.Ceil) << c.Seconds << " / " << c.FrameSeconds;
    EXPECT_EQ(FramesNearest(c.Seconds, c.FrameSeconds), c.Nearest) << c.Seconds << " / " << c.FrameSeconds;
  }
}

}  // namespace
