/*
 * Turns an explorer sound entry into alias text. MakeSoundAlias sizes the only object of the
 * global writer to the sound's length, adds the fade key frames and saves. SaveSectionsToAlias
 * writes the sound-file filter, then the playback filter, whose volume carries the fades.
 */
#include "explorer/AliasManagerObjectSound.h"

#include <algorithm>
#include <stdexcept>

#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/SoundFileUtils.h"

namespace p2 {
namespace {

constexpr const char* kLinearMove = ",直線移動,0";

std::string Fixed3(double value) { return FormatFixed(value, 3); }

double SoundLengthSeconds(const std::string& fileName) { return GetSoundFileLength(PathFromUtf8(fileName)); }

// The volume key of a sound: one value, or key values for the fades.
std::string FadedVolume(int32_t fadeMode, double volume) {
  // With volume 100, mode 3 gives 0, 100, 100, 0 plus the linear-move suffix. Modes 1 and 2 give
  // three values, matching the one key frame MakeSoundAlias adds for them; mode 3 gives four,
  // matching its two.
  const std::string v = Fixed3(volume), zero = Fixed3(0);
  switch (fadeMode) {
    case 1:
      return zero + "," + v + "," + v + kLinearMove;
    case 2:
      return v + "," + v + "," + zero + kLinearMove;
    case 3:
      return zero + "," + v + "," + v + "," + zero + kLinearMove;
    default:
      return v;
  }
}

}  // namespace

void TAliasManagerObjectSound::SaveSectionsToAlias(TAliasStringList& s) const {
  if (!Sound) throw std::logic_error("Sound alias object without a sound entry");
  // The length is read from the file again here, so the play range spans the whole file.
  const double length = SoundLengthSeconds(Sound->FileName);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声ファイル");
  s.AddKeyValue("再生位置", Fixed3(0) + "," + Fixed3(length) + kAliasPlayRange);
  s.AddKeyFloat("再生速度", Sound->PlaySpeed, 2);
  s.AddKeyValue("ファイル", Sound->FileName);
  s.AddKeyValue("トラック", Sound->Track);
  s.AddKeyValue("ループ再生", Sound->PlayLoop);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "音声再生");
  s.AddKeyValue("音量", FadedVolume(Sound->FadeMode, Sound->Volume));
  s.AddKeyFloat("左右", Sound->Pan, 2);
}

std::string MakeSoundAlias(const TExplorerFileSoundItem& sound) {
  const double spf = GetFrameSeconds();
  const double length = SoundLengthSeconds(sound.FileName);
  // Rounding the length up keeps the object from ending before the sound does.
  auto& object = OnlyAliasObject<TAliasManagerObjectSound>(FramesCeil(length, spf));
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

}  // namespace p2
