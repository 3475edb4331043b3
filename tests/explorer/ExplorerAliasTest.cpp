/*
 * Checks the alias text that MakeSoundAlias and CreatePictureAlias write to a file and return the
 * path of. Each test builds an entry, writes the alias and compares the file's CRLF lines, either
 * whole or by index. The sound fixture first writes a silent 2.5-second wave into a temp folder,
 * so the object length and the fade keys follow from that length at 30 frames a second. TextOf
 * saves an alias object straight into a string list, which shows that objects with no entries set
 * refuse to save.
 */
#include "explorer/AliasManagerObjectPicture.h"
#include "explorer/AliasManagerObjectSound.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/CrLfLines.h"
#include "common/TempDir.h"
#include "common/TestDocuments.h"
#include "common/WaveBytes.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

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

// A silent sound file of `seconds`; returns its path as UTF-8.
std::string WriteWav(const std::filesystem::path& file, double seconds) {
  WriteFileAtomic(file, p2test::SilentWaveBytes(seconds));
  return PathToUtf8(file);
}

class SoundAlias : public ::testing::Test {
 protected:
  p2test::TempDir Dir;
  TExplorerFileSoundItem Sound;
  void SetUp() override {
    // Fails at once if an editor handle is set, since every expectation here assumes there is
    // none.
    ASSERT_EQ(EditHandle, nullptr);
    Sound.FileName = WriteWav(Dir / "voice.wav", 2.5);
  }
  // The lines both sound tests share between the layer header and the volume key; the play range
  // 0.000,2.500 comes from the 2.5-second file.
  std::string SoundFileSection() const {
    return Lines({"[0.0]", "effect.name=音声ファイル", "再生位置=0.000,2.500,再生範囲,0", "再生速度=100.00",
                  "ファイル=" + Sound.FileName, "トラック=0", "ループ再生=0", "[0.1]", "effect.name=音声再生"});
  }
};

TEST_F(SoundAlias, PlainSoundLastsItsLengthWithTheBareVolume) {
  const std::string file = MakeSoundAlias(Sound);
  // The returned path is the one the alias manager keeps as its file name.
  EXPECT_EQ(file, AliasManager().FileName);
  // 2.5 s at 30 frames a second gives the end frame 75; with no fade the volume is a single bare
  // value.
  EXPECT_EQ(SavedAlias(file),
            Lines({"[0]", "layer=0", "frame=0,75"}) + SoundFileSection() + Lines({"音量=100.000", "左右=0.00"}));
}

TEST_F(SoundAlias, FadeInAndOutAddKeyFramesAndVolumeKeys) {
  Sound.FadeMode = 3;
  Sound.FadeIn = 1;
  Sound.FadeOut = 1;
  Sound.Volume = 80;
  Sound.Pan = -12.345;
  // A 1 s fade-in is 30 frames and the fade-out starts at 75 - 30 = 45, so the keys 0,30,45,75
  // carry the volumes 0,80,80,0; the pan -12.345 is written with two decimals as -12.35.
  EXPECT_EQ(SavedAlias(MakeSoundAlias(Sound)), Lines({"[0]", "layer=0", "frame=0,30,45,75"}) + SoundFileSection() +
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
  // A 5 s fade-in is 150 frames and is held at the end frame 75; a 5 s fade-out would start at 75
  // - 150 and is held at 0; with 2 s each way the fade-in key 60 and the fade-out key 75 - 60 = 15
  // cross, so the fade-out key is raised to 60; negative lengths count as 0; an unknown mode
  // writes no keys and a bare volume.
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
    // Index 2 is the frame line and index 12 the volume line, after the file and playback keys of
    // the sound section.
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
  // Indexes 6, 8 and 9 are the speed, track and loop keys of the sound section.
  EXPECT_EQ(lines[6], "再生速度=150.00");
  EXPECT_EQ(lines[8], "トラック=2");
  EXPECT_EQ(lines[9], "ループ再生=1");
}

TEST_F(SoundAlias, MissingSoundFileGivesAnEmptyObject) {
  Sound.FileName = PathToUtf8(Dir / "missing.wav");
  // A file that cannot be read gives length 0, so the object ends at frame 0 and the play range is
  // empty.
  const auto lines = SplitLines(SavedAlias(MakeSoundAlias(Sound)));
  EXPECT_EQ(lines[2], "frame=0,0");
  EXPECT_EQ(lines[5], "再生位置=0.000,0.000,再生範囲,0");
}

TEST_F(SoundAlias, FileNameWithALineBreakIsRefused) {
  Sound.FileName = PathToUtf8(Dir / "two\nlines.wav");
  // Alias keys take one line each, so a name that holds a line break makes the writer throw
  // std::invalid_argument.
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
  // Positions, rotations and transparency are written with two decimals, scale and aspect ratio
  // with three; keys not set here keep 0, and with no timeline rate given the picture lasts 90
  // frames.
  EXPECT_EQ(SavedAlias(CreatePictureAlias(picture)), Lines({"[0]",
                                                            "layer=0",
                                                            "frame=0,90",
                                                            "[0.0]",
                                                            "effect.name=画像ファイル",
                                                            "ファイル=/p/a.png",
                                                            "表示番号=0",
                                                            "連番ファイル=0",
                                                            "[0.1]",
                                                            "effect.name=映像再生",
                                                            "X=1.50",
                                                            "Y=-2.00",
                                                            "Z=0.00",
                                                            "Group=2",
                                                            "中心X=3.00",
                                                            "中心Y=0.00",
                                                            "中心Z=0.00",
                                                            "X軸回転=0.00",
                                                            "Y軸回転=0.00",
                                                            "Z軸回転=45.00",
                                                            "拡大率=80.000",
                                                            "縦横比=-12.500",
                                                            "透明度=10.00",
                                                            "合成モード=加算"}));
}

TEST(EditAccessWithoutEditor, PicturesLastThreeSecondsAtThirtyFrames) {
  TExplorerFilePicturelItem picture;
  picture.FileName = "/p/a.png";
  const std::string text = ReadFileBytes(PathFromUtf8(CreatePictureAlias(picture)));
  // Without a host timeline the same 90-frame length applies.
  EXPECT_NE(text.find("frame=0,90\r\n"), std::string::npos);
}

TEST(AliasObjects, EntriesMustBeSetBeforeSaving) {
  // A default object has no entries, and saving it throws std::logic_error.
  EXPECT_THROW(TextOf(TAliasManagerObjectSound()), std::logic_error);
  EXPECT_THROW(TextOf(TAliasManagerObjectPicture()), std::logic_error);
}

}  // namespace
