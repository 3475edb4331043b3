/*
 * Writes an expression filter's keys after the base filter's: its effect name and one fixed
 * starting value.
 */
#include "character/AliasManagerFilterFace.h"

namespace p2 {

void TAliasManagerFilterFace::SaveToAlias(TAliasStringList& strings) const {
  TAliasManagerFilterItem::SaveToAlias(strings);
  strings.AddKeyValue("effect.name", "翠雲堂2 表情");
  strings.AddKeyValue("表情", "0,0,瞬間移動,0");
}

}  // namespace p2
