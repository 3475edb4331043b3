#pragma once
// A settings object with one property of every kind the persistence layer
// saves, a nested object and a read-only one included: for the persistence
// tests and the settings fuzz program, whose seeds it also writes.

#include <cstdint>
#include <string>

#include "foundation/RTTIPersistent.h"

namespace p2test {

enum TMode { mdNone, mdFast, mdSlow };

class TInner : public p2::TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TInner, p2::TRTTIPersistentIni)
  std::string Text;
  int32_t Size = 0;
};

class TAllKinds : public p2::TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAllKinds, p2::TRTTIPersistentIni)
  int32_t Count = 0;
  int64_t Big = 0;
  TMode Mode = mdNone;
  bool Enabled = false;
  double Scale = 0;
  double When = 0;
  char Letter = 'a';
  std::string Name;
  TInner Inner;
  int32_t ReadOnlyValue() const { return 7; }
};

// Every property away from its default, the strings full of what must be escaped.
TAllKinds FilledAllKinds();

}  // namespace p2test
