/*
 * Keeps the preview position as whole milliseconds and converts it to and from track-bar steps of
 * 1/30 s, button steps and mm:ss:zzz text. Every setter rounds through NearestMs, so the stored
 * value always fits in 32 bits.
 */
#include "music/MusicPreviewPosition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace p2 {

namespace {

// This is the largest uint32_t, so the cast in NearestMs cannot go out of range.
constexpr double kMaxMs = 4294967295.0;

// The value is rounded first and then clamped: -5 becomes 0 and 1234.5 becomes 1235.
uint32_t NearestMs(double ms) { return static_cast<uint32_t>(std::clamp(std::round(ms), 0.0, kMaxMs)); }

}  // namespace

void TMusicPreviewPosition::SetPositionSec(double sec) { FPositionMs = NearestMs(sec * 1000); }

void TMusicPreviewPosition::Advance(uint32_t deltaMs) { FPositionMs = NearestMs(double(FPositionMs) + deltaMs); }

int TMusicPreviewPosition::MaxStepOf(double sec) {
  // Written as !(sec > 0) so that a NaN also gives 0.
  if (!(sec > 0)) return 0;
  return static_cast<int>(std::min(std::round(sec * kPreviewStepsPerSec), 2147483647.0));
}

int TMusicPreviewPosition::TrackStep() const { return MaxStepOf(PositionSec()); }

void TMusicPreviewPosition::SetTrackStep(int step) {
  // Negative steps count as 0; step 45 gives 1500 ms.
  FPositionMs = NearestMs(double(std::max(step, 0)) / kPreviewStepsPerSec * 1000);
}

void TMusicPreviewPosition::StepHeld() {
  // The guard above 32 keeps the unsigned subtraction from going below zero: at 33 ms the position
  // becomes 0.
  if (FButton == TFormMusicPreviewButtonType::btLeft && FPositionMs > 32) FPositionMs -= kPreviewStepMs;
  if (FButton == TFormMusicPreviewButtonType::btRight) Advance(kPreviewStepMs);
}

std::string TMusicPreviewPosition::TimeText() const {
  const uint32_t s = FPositionMs / 1000;
  const uint32_t ms = FPositionMs % 1000;
  char text[32];
  // For 83456 ms this gives "01:23:456"; minutes past 99 take more digits.
  std::snprintf(text, sizeof text, "%.2u:%.2u:%.3u", s / 60, s % 60, ms);
  return text;
}

}  // namespace p2
