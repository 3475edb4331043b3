/*
 * Writes the PSD view filter after the base filter's keys: the effect name, the set-up's PSD path
 * as stored, a named mirror mode and the costume's layer-visibility string.
 */
#include "character/AliasManagerFilterPsd.h"

#include <stdexcept>

namespace p2 {
namespace {

// Mirror modes outside the four named ones are drawn unmirrored.
const char* InversionName(int32_t inversion) {
  static constexpr const char* kNames[] = {"標準", "左右反転", "上下反転", "上下左右反転"};
  // Inversion 2 gives 上下反転, while 4 or -1 fall back to entry 0.
  return inversion >= 0 && inversion < 4 ? kNames[inversion] : kNames[0];
}

}  // namespace

void TAliasManagerFilterPsd::SaveToAlias(TAliasStringList& strings) const {
  if (!PSDConfig) throw std::logic_error("PSD view filter without a set-up");
  TAliasManagerFilterItem::SaveToAlias(strings);
  strings.AddKeyValue("effect.name", "翠雲堂2 PSD View");
  strings.AddKeyValue("PSDファイル", PSDConfig->Base().PSDFile);
  strings.AddKeyValue("反転", InversionName(PSDConfig->Base().Inversion));
  strings.AddKeyValue("服装データ", PSDConfig->Dress().LayerStr);
}

}  // namespace p2
