/*
 * Writes the talk-mouth filter: the base keys, the effect name, the voice layer counted from 1,
 * the speed with two decimals, then the opening levels.
 */
#include "character/AliasManagerFilterLipSyncTalk.h"

#include <stdexcept>

#include "character/AliasOpeningLevels.h"
#include "character/AliasReferenceLayer.h"

namespace p2 {

void TAliasManagerFilterLipSyncTalk::SaveToAlias(TAliasStringList& strings) const {
  if (!LipSyncTalk) throw std::logic_error("Talk-mouth filter without settings");
  const TPSDLipSyncTalkItem& t = *LipSyncTalk;
  TAliasManagerFilterItem::SaveToAlias(strings);
  strings.AddKeyValue("effect.name", "翠雲堂2 口パク（トーク）");
  strings.AddKeyValue("参照レイヤー", AliasReferenceLayer(t.Layer));
  strings.AddKeyFloat("速度（秒）", t.MouthSpeed, 2);
  // Mouth0 is written as 無し unchanged, while Mouth1 to Mouth5 are gap-filled into the five levels.
  AddOpeningLevels(strings, {t.Mouth0, t.Mouth1, t.Mouth2, t.Mouth3, t.Mouth4, t.Mouth5});
}

}  // namespace p2
