#pragma once
// The settings object of the settings fuzz program: one property of every
// kind the persistence layer saves, a nested object included. Its seeds are
// written by the same class.

#include <cstdint>
#include <string>

#include "foundation/RTTIPersistent.h"

namespace p2fuzz {

enum TFuzzMode { fmNone, fmFast, fmSlow };

class TFuzzInner : public p2::TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TFuzzInner, p2::TRTTIPersistentIni)
  std::string Text;
  int32_t Size = 0;
};

class TFuzzAllKinds : public p2::TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TFuzzAllKinds, p2::TRTTIPersistentIni)
  int32_t Count = 0;
  int64_t Big = 0;
  TFuzzMode Mode = fmNone;
  bool Enabled = false;
  double Scale = 0;
  double When = 0;
  char Letter = 'a';
  std::string Name;
  TFuzzInner Inner;
};

}  // namespace p2fuzz
