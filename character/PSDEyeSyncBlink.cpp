/*
 * Publishes the blink settings for persistence and reaches the six level fields by index through
 * kEyes, a table of member pointers whose order gives each field's level.
 */
#include "character/PSDEyeSyncBlink.h"

namespace p2 {

void TPSDEyeSyncBlinkItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("EyeMode", &TPSDEyeSyncBlinkItem::EyeMode);
  b.Integer("EyeParts", &TPSDEyeSyncBlinkItem::EyeParts);
  b.Integer("Eye0", &TPSDEyeSyncBlinkItem::Eye0);
  b.Integer("Eye1", &TPSDEyeSyncBlinkItem::Eye1);
  b.Integer("Eye2", &TPSDEyeSyncBlinkItem::Eye2);
  b.Integer("Eye3", &TPSDEyeSyncBlinkItem::Eye3);
  b.Integer("Eye4", &TPSDEyeSyncBlinkItem::Eye4);
  b.Integer("Eye5", &TPSDEyeSyncBlinkItem::Eye5);
  b.Float("EyeInterval", &TPSDEyeSyncBlinkItem::EyeInterval);
  b.Float("EyeSpeed", &TPSDEyeSyncBlinkItem::EyeSpeed);
  b.Integer("EyeOffset", &TPSDEyeSyncBlinkItem::EyeOffset);
}

namespace {
// Six entries, matching kLevelCount, which both accessors check the index against before using the
// table.
int32_t TPSDEyeSyncBlinkItem::*const kEyes[] = {&TPSDEyeSyncBlinkItem::Eye0, &TPSDEyeSyncBlinkItem::Eye1,
                                                &TPSDEyeSyncBlinkItem::Eye2, &TPSDEyeSyncBlinkItem::Eye3,
                                                &TPSDEyeSyncBlinkItem::Eye4, &TPSDEyeSyncBlinkItem::Eye5};
}  // namespace

int32_t TPSDEyeSyncBlinkItem::GetEyes(int index) const {
  // Example: GetEyes(3) reads Eye3; GetEyes(6) or GetEyes(-1) gives 0 without touching the table.
  return index >= 0 && index < kLevelCount ? this->*kEyes[index] : 0;
}

void TPSDEyeSyncBlinkItem::SetEyes(int index, int32_t value) {
  if (index >= 0 && index < kLevelCount) this->*kEyes[index] = value;
}

}  // namespace p2
