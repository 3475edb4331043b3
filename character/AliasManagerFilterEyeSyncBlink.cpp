/*
 * Writes the eye-blink filter: the base filter's keys, the effect name, interval and speed rounded
 * to two decimals, then the no-opening part and the five gap-filled opening levels from the
 * borrowed settings.
 */
#include "character/AliasManagerFilterEyeSyncBlink.h"

#include <stdexcept>

#include "character/AliasOpeningLevels.h"

namespace p2 {

void TAliasManagerFilterEyeSyncBlink::SaveToAlias(TAliasStringList& strings) const {
  if (!EyeSyncBlink) throw std::logic_error("Eye-blink filter without settings");
  const TPSDEyeSyncBlinkItem& e = *EyeSyncBlink;
  TAliasManagerFilterItem::SaveToAlias(strings);
  strings.AddKeyValue("effect.name", "翠雲堂2 目パチ");
  strings.AddKeyFloat("間隔（秒）", e.EyeInterval, 2);
  strings.AddKeyFloat("速度（秒）", e.EyeSpeed, 2);
  AddOpeningLevels(strings, {e.Eye0, e.Eye1, e.Eye2, e.Eye3, e.Eye4, e.Eye5});
}

}  // namespace p2
