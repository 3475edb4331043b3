#pragma once
// Song-mouth settings of one set-up: the parts shown for each vowel.

#include <cstdint>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TPSDLipSyncSongItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TPSDLipSyncSongItem, TRTTIPersistentIni)
  static constexpr int kMouthCount = 7;

  int32_t Layer = 0;  // reference layer as chosen in the grid: 0 is "レイヤー 1"
  // Part numbers of the rest mouth and of a, i, u, e, o, n (0 = no part).
  int32_t MouthNon = 0, MouthA = 0, MouthI = 0, MouthU = 0, MouthE = 0, MouthO = 0, MouthN = 0;
  double MouthInterval = 1.0;
  double MouthSpeed = 0.5;  // seconds
  int32_t MouthOffset = 0;

  // 0..6 = MouthNon, MouthA ... MouthN; other indexes read 0 and are ignored on writing.
  int32_t GetMouths(int index) const;
  void SetMouths(int index, int32_t value);
};

}  // namespace p2
