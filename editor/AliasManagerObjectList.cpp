/*
 * Writes the effect sections for the audio, video-file and dialogue script object kinds, converts
 * between dialogue text and the backslash escapes used in script items, and turns seconds into
 * whole frame counts. Object kinds add their filter sections through the shared TAliasStringList,
 * whose AddKeyValue refuses line breaks, so multi-line texts are escaped before they are added.
 * The frame helpers snap near-exact counts before rounding and clamp to the int32 range.
 * SaveAliasFile saves whatever the process-wide writer holds.
 */
#include "editor/AliasManagerObjectList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// Breaks of every kind become the two characters backslash and n.
std::string LineBreaksToBackslashN(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\\n";
      // CR LF counts as one break: a, CR, LF, b becomes a, backslash, n, b rather than two
      // escapes.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Fixed3(double value) { return FormatFixed(value, 3); }

void AddZeroes(TAliasStringList& s, std::initializer_list<const char*> keys, int digits) {
  for (const char* key : keys) s.AddKeyFloat(key, 0, digits);
}

// Seconds / frame seconds with noise below a billionth of a frame removed.
double FrameCount(double seconds, double frameSeconds) {
  // A zero, negative or NaN frame length falls back to the default, since NaN fails the comparison
  // too.
  if (!(frameSeconds > 0)) frameSeconds = kDefaultFrameSeconds;
  const double frames = seconds / frameSeconds;
  if (!std::isfinite(frames)) return 0;
  // Snapping goes to the nearest half frame, so a true half such as 74.5 survives for
  // FramesNearest; only a deviation within a billionth, taken relative for counts above one, is
  // treated as noise.
  const double halves = std::round(frames * 2) / 2;
  return std::abs(frames - halves) <= 1e-9 * std::max(1.0, std::abs(frames)) ? halves : frames;
}

int32_t ToFrame(double frames) {
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // Clamping first keeps the conversion defined for counts beyond the int32 range.
  return static_cast<int32_t>(std::clamp(frames, lo, hi));
}

}  // namespace

// --- object kinds ---

void TAliasManagerNormalAudio::SaveSectionsToAlias(TAliasStringList& s) const {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声ファイル");
  // StartPos 1.5 and EndPos 4 give 1.500,4.000,再生範囲,0.
  s.AddKeyValue("再生位置", Fixed3(StartPos) + "," + Fixed3(EndPos) + kAliasPlayRange);
  s.AddKeyValue("再生速度", "100.00");
  s.AddKeyValue("ファイル", FileName);
  s.AddKeyValue("トラック", 0);
  s.AddKeyValue("ループ再生", 0);
  // A second filter section carries playback volume and pan, each with two decimals.
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声再生");
  s.AddKeyFloat("音量", Volume, 2);
  s.AddKeyFloat("左右", Pan, 2);
}

void AddVideoFileSection(TAliasStringList& s, const std::string& fileName) {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "動画ファイル");
  // The play range is fixed at 0 to 33333.3 rather than read from the file.
  s.AddKeyValue("再生位置", std::string("0.000,33333.300") + kAliasPlayRange);
  s.AddKeyFloat("再生速度", 100, 2);
  s.AddKeyValue("ファイル", fileName);
  s.AddKeyValue("トラック", 0);
  s.AddKeyValue("ループ再生", 0);
  s.AddKeyValue("音声付き", 0);
  s.AddKeyValue("YUV", "");
}

void TAliasManagerObjectVideoFile::SaveSectionsToAlias(TAliasStringList& s) const {
  AddVideoFileSection(s, FileName);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "映像再生");
  AddZeroes(s, {"X", "Y", "Z", "中心X", "中心Y", "中心Z", "X軸回転", "Y軸回転", "Z軸回転"}, 2);
  s.AddKeyFloat("拡大率", 100, 3);
  s.AddKeyFloat("縦横比", 0, 3);
  s.AddKeyFloat("透明度", 0, 2);
}

void TAliasManagerScriptSerifInput::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Serif", &TAliasManagerScriptSerifInput::Serif);
}

void TAliasManagerScriptSerifInput::SaveSectionsToAlias(TAliasStringList& s) const {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "セリフ入力@Pelmora2_Script");
  // Line breaks in the dialogue become backslash n so the value stays on one line; other
  // characters pass unchanged.
  s.AddKeyValue("セリフ", LineBreaksToBackslashN(Serif));
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "標準描画");
  AddZeroes(s, {"X", "Y", "Z", "中心X", "中心Y", "中心Z", "X軸回転", "Y軸回転", "Z軸回転", "拡大率"}, 2);
  s.AddKeyFloat("縦横比", 0, 3);
  s.AddKeyFloat("透明度", 0, 2);
  s.AddKeyValue("合成モード", "通常モード");
}

void TAliasManagerScriptSerifOutput::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("LayerView", &TAliasManagerScriptSerifOutput::LayerView);
}

std::string TAliasManagerScriptSerifOutput::ScriptText(int32_t layerView) {
  // The backslash-n pairs are literal in the value; with layerView 3 the script declares local
  // layer=3 and prints the module's text for that layer.
  return "<?\\nlocal layer=" + std::to_string(layerView) +
         "\\n\\nlocal func = obj.module(\"Pelmora2_Module\")\\nmes(func.get_text(layer));\\n?>\\n";
}

void TAliasManagerScriptSerifOutput::SaveSectionsToAlias(TAliasStringList& s) const {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "テキスト");
  s.AddKeyFloat("サイズ", 40, 2);
  AddZeroes(s, {"字間", "行間", "表示速度"}, 2);
  s.AddKeyValue("フォント", "Yu Gothic UI");
  s.AddKeyValue("文字色", "ffffff");
  s.AddKeyValue("影・縁色", "000000");
  s.AddKeyValue("文字装飾", "標準文字");
  s.AddKeyValue("文字揃え", "中央揃え[中]");
  s.AddKeyValue("B", 0);
  s.AddKeyValue("I", 0);
  // The script text is already a single line, so AddKeyValue accepts it.
  s.AddKeyValue("テキスト", ScriptText(LayerView));
  s.AddKeyValue("文字毎に個別オブジェク", 0);
  s.AddKeyValue("自動スクロール", 0);
  s.AddKeyValue("移動座標上に表示", 0);
  s.AddKeyValue("オブジェクトの長さを自動調節", 0);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "標準描画");
  AddZeroes(s, {"X", "Y", "Z", "中心X", "中心Y", "中心Z", "X軸回転", "Y軸回転", "Z軸回転"}, 2);
  s.AddKeyFloat("拡大率", 100, 2);
  s.AddKeyFloat("縦横比", 0, 3);
  s.AddKeyFloat("透明度", 0, 2);
  s.AddKeyValue("合成モード", "通常モード");
}

// --- script texts ---

std::string EscapeScriptText(std::string_view text) {
  std::string s(text);
  s = ReplaceAll(std::move(s), "\\", "\\\\");
  s = ReplaceAll(std::move(s), "\"", "\\\"");
  return LineBreaksToBackslashN(s);
}

std::string UnescapeScriptText(std::string_view text) {
  std::string s(text);
  // Every break comes back as CR LF, whatever form it had before escaping.
  s = ReplaceAll(std::move(s), "\\n", "\r\n");
  s = ReplaceAll(std::move(s), "\\\"", "\"");
  return ReplaceAll(std::move(s), "\\\\", "\\");
}

// --- frames and single-object alias files ---

int32_t FramesCeil(double seconds, double frameSeconds) {
  // Rounding up happens after snapping, so a count that is whole up to noise is not pushed to the
  // next frame, while 75.3 gives 76.
  return ToFrame(std::ceil(FrameCount(seconds, frameSeconds)));
}

int32_t FramesNearest(double seconds, double frameSeconds) {
  // nearbyint follows the current rounding mode, round-to-nearest-even by default, so 74.5 gives
  // 74 and 75.5 gives 76.
  return ToFrame(std::nearbyint(FrameCount(seconds, frameSeconds)));
}

std::string SaveAliasFile() {
  TAliasManager& writer = AliasManager();
  // Every object in the writer is saved, not only one made by OnlyAliasObject, and the writer is
  // not cleared afterwards.
  writer.SaveToAlias();
  return writer.FileName;
}

}  // namespace p2
