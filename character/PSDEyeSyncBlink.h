#pragma once
// Eye-blink settings of one set-up: the parts shown at each opening level.

#include <cstdint>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TPSDEyeSyncBlinkItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TPSDEyeSyncBlinkItem, TRTTIPersistentIni)
  static constexpr int kLevelCount = 6;

  int32_t EyeMode = 0;
  int32_t EyeParts = 0;
  // Part numbers of the levels none, closed, almost closed, half, almost open, open (0 = no part).
  int32_t Eye0 = 0, Eye1 = 0, Eye2 = 0, Eye3 = 0, Eye4 = 0, Eye5 = 0;
  double EyeInterval = 4.0;  // seconds
  double EyeSpeed = 0.25;    // seconds
  int32_t EyeOffset = 0;

  // 0..5; other indexes read 0 and are ignored on writing.
  int32_t GetEyes(int index) const;
  void SetEyes(int index, int32_t value);
};

}  // namespace p2
