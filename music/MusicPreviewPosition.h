#pragma once
// The playback position of the song preview: whole milliseconds, a track
// bar of 30 steps per second, the step buttons and the time text.

#include <cstdint>
#include <string>

namespace p2 {

enum class TFormMusicPreviewButtonType { btNil, btLeft, btRight };

inline constexpr int kPreviewStepsPerSec = 30;
inline constexpr uint32_t kPreviewStepMs = 33;

class TMusicPreviewPosition {
 public:
  uint32_t PositionMs() const { return FPositionMs; }
  double PositionSec() const { return FPositionMs / 1000.0; }
  // The nearest whole millisecond; 0 for negative times.
  void SetPositionSec(double sec);
  void Advance(uint32_t deltaMs);

  // Track-bar steps: the nearest whole number to sec x 30, 0 for sec <= 0.
  static int MaxStepOf(double sec);
  int TrackStep() const;
  void SetTrackStep(int step);

  TFormMusicPreviewButtonType Button() const { return FButton; }
  void SetButton(TFormMusicPreviewButtonType button) { FButton = button; }
  // The held button's step (every 100 ms): back 33 ms while above 32 ms, or forward 33 ms.
  void StepHeld();

  // "mm:ss:zzz".
  std::string TimeText() const;

 private:
  uint32_t FPositionMs = 0;
  TFormMusicPreviewButtonType FButton = TFormMusicPreviewButtonType::btNil;
};

}  // namespace p2
