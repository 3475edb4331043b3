#include "editor/AliasManagerObjectList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerFileList.h"
#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/SoundFileUtils.h"
#include "foundation/StringUtils.h"
#include "music/MusicLipSync.h"

namespace p2 {
namespace {

constexpr const char* kPlayRange = ",再生範囲,0";
constexpr const char* kLinearMove = ",直線移動,0";

// Breaks of every kind become the two characters backslash and n.
std::string LineBreaksToBackslashN(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Fixed3(double value) { return FormatFixed(value, 3); }

double SoundLengthSeconds(const std::string& fileName) { return GetSoundFileLength(PathFromUtf8(fileName)); }

void AddZeroes(TAliasStringList& s, std::initializer_list<const char*> keys, int digits) {
  for (const char* key : keys) s.AddKeyFloat(key, 0, digits);
}

// The volume key of a sound: one value, or key values for the fades.
std::string FadedVolume(int32_t fadeMode, double volume) {
  const std::string v = Fixed3(volume), zero = Fixed3(0);
  switch (fadeMode) {
    case 1: return zero + "," + v + "," + v + kLinearMove;
    case 2: return v + "," + v + "," + zero + kLinearMove;
    case 3: return zero + "," + v + "," + v + "," + zero + kLinearMove;
    default: return v;
  }
}

// Seconds / frame seconds with noise below a billionth of a frame removed.
double FrameCount(double seconds, double frameSeconds) {
  if (!(frameSeconds > 0)) frameSeconds = kDefaultFrameSeconds;
  const double frames = seconds / frameSeconds;
  if (!std::isfinite(frames)) return 0;
  const double halves = std::round(frames * 2) / 2;
  return std::abs(frames - halves) <= 1e-9 * std::max(1.0, std::abs(frames)) ? halves : frames;
}

int32_t ToFrame(double frames) {
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(frames, lo, hi));
}

// Empties the shared writer and gives it one object of `frames` frames at
// the start of the first layer, made by `add`.
template <class T>
T& OnlyObject(T* (TAliasManager::*add)(), int32_t frames) {
  TAliasManager& writer = AliasManager();
  writer.SetObjectName("");
  writer.Clear();
  T& object = *(writer.*add)();
  object.Layer = 0;
  object.FrameStart = 0;
  object.SetFrameLength(frames);
  return object;
}

// Saves the shared writer's objects; the alias file.
std::string SaveAliasFile() {
  TAliasManager& writer = AliasManager();
  writer.SaveToAlias();
  return writer.FileName;
}

}  // namespace

// --- object kinds ---

void TAliasManagerNormalAudio::SaveSectionsToAlias(TAliasStringList& s) const {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声ファイル");
  s.AddKeyValue("再生位置", Fixed3(StartPos) + "," + Fixed3(EndPos) + kPlayRange);
  s.AddKeyValue("再生速度", "100.00");
  s.AddKeyValue("ファイル", FileName);
  s.AddKeyValue("トラック", 0);
  s.AddKeyValue("ループ再生", 0);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声再生");
  s.AddKeyFloat("音量", Volume, 2);
  s.AddKeyFloat("左右", Pan, 2);
}

void TAliasManagerObjectSound::SaveSectionsToAlias(TAliasStringList& s) const {
  if (!Sound) throw std::logic_error("Sound alias object without a sound entry");
  const double length = SoundLengthSeconds(Sound->FileName);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声ファイル");
  s.AddKeyValue("再生位置", Fixed3(0) + "," + Fixed3(length) + kPlayRange);
  s.AddKeyFloat("再生速度", Sound->PlaySpeed, 2);
  s.AddKeyValue("ファイル", Sound->FileName);
  s.AddKeyValue("トラック", Sound->Track);
  s.AddKeyValue("ループ再生", Sound->PlayLoop);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声再生");
  s.AddKeyValue("音量", FadedVolume(Sound->FadeMode, Sound->Volume));
  s.AddKeyFloat("左右", Sound->Pan, 2);
}

void TAliasManagerObjectPicture::SaveSectionsToAlias(TAliasStringList& s) const {
  if (!Picture) throw std::logic_error("Picture alias object without a picture entry");
  const TExplorerFilePicturelItem& p = *Picture;
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "画像ファイル");
  s.AddKeyValue("ファイル", p.FileName);
  s.AddKeyValue("表示番号", 0);
  s.AddKeyValue("連番ファイル", 0);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "映像再生");
  s.AddKeyFloat("X", p.X, 2);
  s.AddKeyFloat("Y", p.Y, 2);
  s.AddKeyFloat("Z", p.Z, 2);
  s.AddKeyValue("Group", p.Group);
  s.AddKeyFloat("中心X", p.CenterX, 2);
  s.AddKeyFloat("中心Y", p.CenterY, 2);
  s.AddKeyFloat("中心Z", p.CenterZ, 2);
  s.AddKeyFloat("X軸回転", p.RotateX, 2);
  s.AddKeyFloat("Y軸回転", p.RotateY, 2);
  s.AddKeyFloat("Z軸回転", p.RotateZ, 2);
  s.AddKeyFloat("拡大率", p.Scale, 3);
  s.AddKeyFloat("縦横比", p.AspectRatio, 3);
  s.AddKeyFloat("透明度", p.Transparent, 2);
  s.AddKeyValue("合成モード", p.BlendMode);
}

void AddVideoFileSection(TAliasStringList& s, const std::string& fileName) {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "動画ファイル");
  s.AddKeyValue("再生位置", std::string("0.000,33333.300") + kPlayRange);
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

void TAliasManagerScriptSong::SaveSectionsToAlias(TAliasStringList& s) const {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "ソング入力@Pelmora2_Script");
  s.AddKeyValue("ファイル", FileName);
  if (LipSync) s.AddKeyValue("トラック", LipSync->TrackIndex);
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
  s = ReplaceAll(std::move(s), "\\n", "\r\n");
  s = ReplaceAll(std::move(s), "\\\"", "\"");
  return ReplaceAll(std::move(s), "\\\\", "\\");
}

// --- frames and drag files ---

int32_t FramesCeil(double seconds, double frameSeconds) { return ToFrame(std::ceil(FrameCount(seconds, frameSeconds))); }

int32_t FramesNearest(double seconds, double frameSeconds) {
  return ToFrame(std::nearbyint(FrameCount(seconds, frameSeconds)));
}

std::string MakeSoundAlias(const TExplorerFileSoundItem& sound) {
  const double spf = GetFrameSeconds();
  const double length = SoundLengthSeconds(sound.FileName);
  TAliasManagerObjectSound& object = OnlyObject(&TAliasManager::AddSound, FramesCeil(length, spf));
  object.Sound = &sound;
  // Key frames stay inside the object and in order: fade-in, then fade-out.
  const auto inside = [&](int32_t frame) { return std::clamp(frame, object.FrameStart, object.FrameEnd); };
  int32_t fadeInFrame = object.FrameStart;
  if (sound.FadeMode == 1 || sound.FadeMode == 3) {
    fadeInFrame = inside(FramesNearest(sound.FadeIn, spf));
    object.AddPosition(fadeInFrame);
  }
  if (sound.FadeMode == 2 || sound.FadeMode == 3)
    object.AddPosition(std::max(inside(FramesNearest(length - sound.FadeOut, spf)), fadeInFrame));
  return SaveAliasFile();
}

std::string CreatePictureAlias(const TExplorerFilePicturelItem& picture) {
  OnlyObject(&TAliasManager::AddPicture, FramesNearest(3.0, GetFrameSeconds())).Picture = &picture;
  return SaveAliasFile();
}

}  // namespace p2
