/*
 * Checks the alias text each object kind writes, the script-text escaping used for dialogue, and
 * the frame-count rounding. TextOf saves one object into a fresh TAliasStringList and renders it
 * as text, and the result is compared with the expected lines joined with CRLF by Lines. Every
 * object here writes layer 2 and frames 30 to 110, apart from the fields each test sets.
 */
#include "editor/AliasManagerObjectList.h"

#include <gtest/gtest.h>

#include "common/CrLfLines.h"

using namespace p2;
using p2test::Lines;

namespace {

// Works for any kind with a const SaveToAlias; each call starts from an empty list, so the
// sections number from 0.
template <class T>
std::string TextOf(const T& object) {
  TAliasStringList s;
  object.SaveToAlias(s);
  return s.SaveToText();
}

TEST(AliasObjects, NormalAudioPlaysItsRange) {
  TAliasManagerNormalAudio audio;
  audio.FileName = "/v/a.wav";
  audio.StartPos = 0.5;
  audio.EndPos = 2.25;
  audio.Volume = 90;
  audio.Pan = 10;
  // Start and end positions print with three decimals, and volume and pan with two; the file
  // section [0.0] comes before the playback filter [0.1].
  EXPECT_EQ(TextOf(audio),
            Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=音声ファイル",
                   "再生位置=0.500,2.250,再生範囲,0", "再生速度=100.00", "ファイル=/v/a.wav", "トラック=0",
                   "ループ再生=0", "[0.1]", "effect.name=音声再生", "音量=90.00", "左右=10.00"}));
}

TEST(AliasObjects, VideoFilePlaysTheWholeDocument) {
  TAliasManagerObjectVideoFile video;
  video.FileName = "/m/LyricTelopData.lyrictelop";
  // The end position is written as 33333.300, and the video playback filter carries its transform
  // values at their defaults.
  EXPECT_EQ(TextOf(video), Lines({"[0]",
                                  "layer=2",
                                  "frame=30,110",
                                  "[0.0]",
                                  "effect.name=動画ファイル",
                                  "再生位置=0.000,33333.300,再生範囲,0",
                                  "再生速度=100.00",
                                  "ファイル=/m/LyricTelopData.lyrictelop",
                                  "トラック=0",
                                  "ループ再生=0",
                                  "音声付き=0",
                                  "YUV=",
                                  "[0.1]",
                                  "effect.name=映像再生",
                                  "X=0.00",
                                  "Y=0.00",
                                  "Z=0.00",
                                  "中心X=0.00",
                                  "中心Y=0.00",
                                  "中心Z=0.00",
                                  "X軸回転=0.00",
                                  "Y軸回転=0.00",
                                  "Z軸回転=0.00",
                                  "拡大率=100.000",
                                  "縦横比=0.000",
                                  "透明度=0.00"}));
}

TEST(AliasObjects, DialogueInputTurnsEveryLineBreakIntoBackslashN) {
  TAliasManagerScriptSerifInput serif;
  // The input mixes a CRLF, a lone CR and a lone LF with a backslash and a quote.
  serif.Serif = "a\r\nb\rc\nd\\e\"f";
  // Every break becomes the two characters backslash-n, while the backslash and the quote are
  // written as they are, unlike EscapeScriptText below, which doubles the backslash and escapes
  // the quote.
  EXPECT_EQ(TextOf(serif), Lines({"[0]",
                                  "layer=2",
                                  "frame=30,110",
                                  "[0.0]",
                                  "effect.name=セリフ入力@Pelmora2_Script",
                                  "セリフ=a\\nb\\nc\\nd\\e\"f",
                                  "[0.1]",
                                  "effect.name=標準描画",
                                  "X=0.00",
                                  "Y=0.00",
                                  "Z=0.00",
                                  "中心X=0.00",
                                  "中心Y=0.00",
                                  "中心Z=0.00",
                                  "X軸回転=0.00",
                                  "Y軸回転=0.00",
                                  "Z軸回転=0.00",
                                  "拡大率=0.00",
                                  "縦横比=0.000",
                                  "透明度=0.00",
                                  "合成モード=通常モード"}));
}

TEST(AliasObjects, DialogueDisplayShowsTheLineOfItsLayer) {
  TAliasManagerScriptSerifOutput output;
  output.LayerView = 3;
  // LayerView goes into the embedded script as local layer=3, with the script's own line breaks
  // written as backslash-n.
  EXPECT_EQ(TextOf(output), Lines({"[0]",
                                   "layer=2",
                                   "frame=30,110",
                                   "[0.0]",
                                   "effect.name=テキスト",
                                   "サイズ=40.00",
                                   "字間=0.00",
                                   "行間=0.00",
                                   "表示速度=0.00",
                                   "フォント=Yu Gothic UI",
                                   "文字色=ffffff",
                                   "影・縁色=000000",
                                   "文字装飾=標準文字",
                                   "文字揃え=中央揃え[中]",
                                   "B=0",
                                   "I=0",
                                   "テキスト=<?\\nlocal layer=3\\n\\nlocal func = obj.module(\"Pelmora2_Module\")\\n"
                                   "mes(func.get_text(layer));\\n?>\\n",
                                   "文字毎に個別オブジェク=0",
                                   "自動スクロール=0",
                                   "移動座標上に表示=0",
                                   "オブジェクトの長さを自動調節=0",
                                   "[0.1]",
                                   "effect.name=標準描画",
                                   "X=0.00",
                                   "Y=0.00",
                                   "Z=0.00",
                                   "中心X=0.00",
                                   "中心Y=0.00",
                                   "中心Z=0.00",
                                   "X軸回転=0.00",
                                   "Y軸回転=0.00",
                                   "Z軸回転=0.00",
                                   "拡大率=100.00",
                                   "縦横比=0.000",
                                   "透明度=0.00",
                                   "合成モード=通常モード"}));
}

TEST(ScriptText, EscapesInOrder) {
  // The backslash is doubled and the quote gets a single backslash, so escapes added for one
  // character are not escaped again; CRLF, lone CR and lone LF all become backslash-n, and
  // unescaping turns backslash-n into CRLF.
  EXPECT_EQ(EscapeScriptText("a\\b\"c\r\nd\re\nf"), "a\\\\b\\\"c\\nd\\ne\\nf");
  EXPECT_EQ(UnescapeScriptText("a\\\\b\\\"c\\nd"), "a\\b\"c\r\nd");
}

TEST(ScriptText, RoundTripsTextsWithCrLfBreaks) {
  // Only CRLF breaks appear, since any lone break comes back as CRLF; a doubled backslash and a
  // trailing backslash must survive too.
  for (const char* text :
       {"", "plain", "two\r\nlines\r\n", "quote \" and \\ backslash", "\\\\", "末尾\\", "日本語\r\n\"引用\""}) {
    EXPECT_EQ(UnescapeScriptText(EscapeScriptText(text)), text) << text;
  }
}

TEST(ScriptText, LoneBreaksComeBackAsCrLf) {
  // Lone LF and CR do not round-trip: each comes back as CRLF.
  EXPECT_EQ(UnescapeScriptText(EscapeScriptText("a\nb\rc")), "a\r\nb\r\nc");
}

// One row of expected counts: Ceil for FramesCeil and Nearest for FramesNearest.
struct TFrameCase {
  double Seconds, FrameSeconds;
  int32_t Ceil, Nearest;
};

TEST(FrameCounts, NoiseNeverAddsAFrameAndHalvesGoToEven) {
  // 3.0 s at 1001/30000 s and 0.1 s at 0.1/3 s are not exact in binary yet give 90 and 3 for both
  // functions; 2.51 s is 75.3 frames, so Ceil gives 76 and Nearest 75. Halves round to even: 0.5
  // gives 0, 1.5 gives 2, 2.5 gives 2. A zero or negative frame length still gives 30 frames for 1
  // s, and 1e300 clamps to INT32_MAX.
  const std::vector<TFrameCase> cases = {
      {2.5, 1.0 / 30, 75, 75},    {1.0, 1.0 / 30, 30, 30},    {3.0, 1001.0 / 30000, 90, 90},
      {0.1, 0.1 / 3, 3, 3},       {2.51, 1.0 / 30, 76, 75},   {0.5 / 30, 1.0 / 30, 1, 0},
      {1.5 / 30, 1.0 / 30, 2, 2}, {2.5 / 30, 1.0 / 30, 3, 2}, {-1.0, 1.0 / 30, -30, -30},
      {1.0, 0, 30, 30},           {1.0, -5, 30, 30},          {1e300, 1.0 / 30, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FramesCeil(c.Seconds, c.FrameSeconds), c.Ceil) << c.Seconds << " / " << c.FrameSeconds;
    EXPECT_EQ(FramesNearest(c.Seconds, c.FrameSeconds), c.Nearest) << c.Seconds << " / " << c.FrameSeconds;
  }
}

}  // namespace
