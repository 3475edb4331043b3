#pragma once
// Talk-mouth settings of one set-up: the parts shown at each opening level.

#include <cstdint>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TPSDLipSyncTalkItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TPSDLipSyncTalkItem, TRTTIPersistentIni)
  static constexpr int kLevelCount = 6;

  int32_t Layer = 0;  // reference layer as chosen in the grid: 0 is "レイヤー 1"
  // Part numbers of the levels none, closed, almost closed, half, almost open, open (0 = no part).
  int32_t Mouth0 = 0, Mouth1 = 0, Mouth2 = 0, Mouth3 = 0, Mouth4 = 0, Mouth5 = 0;
  double MouthInterval = 1.0;
  double MouthSpeed = 0.5;  // seconds
  int32_t MouthOffset = 0;

  // 0..5; other indexes read 0 and are ignored on writing.
  int32_t GetMouths(int index) const;
  void SetMouths(int index, int32_t value);
};

}  // namespace p2
