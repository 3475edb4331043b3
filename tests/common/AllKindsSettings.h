#pragma once
// A settings object with one property of every kind the persistence layer
// saves, a nested object and a read-only one included, and a list item with a
// name: for the persistence tests and the settings fuzz program, whose seeds
// it also writes.

#include <cstdint>
#include <string>

#include "foundation/ListBoxRTTIList.h"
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

// An item of a list saved as numbered sections.
class TNamedItem : public p2::TListBoxRTTIItem {
 public:
  P2_PUBLISHED(TNamedItem, p2::TListBoxRTTIItem)
  std::string Name;
};

// Every property away from its default, the strings full of what must be escaped.
TAllKinds FilledAllKinds();

}  // namespace p2test
