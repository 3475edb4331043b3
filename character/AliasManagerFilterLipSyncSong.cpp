/*
 * Writes the song-mouth filter: the base keys, the effect name, the song layer counted from 1, the
 * speed with two decimals and one key per mouth shape.
 */
#include "character/AliasManagerFilterLipSyncSong.h"

#include <stdexcept>

#include "character/AliasReferenceLayer.h"

namespace p2 {

void TAliasManagerFilterLipSyncSong::SaveToAlias(TAliasStringList& strings) const {
  if (!LipSyncSong) throw std::logic_error("Song-mouth filter without settings");
  // The keys follow GetMouths' index order, so kMouthCount must not exceed these seven.
  static constexpr const char* kMouthKeys[] = {"通常", "あ", "い", "う", "え", "お", "ん"};
  TAliasManagerFilterItem::SaveToAlias(strings);
  strings.AddKeyValue("effect.name", "翠雲堂2 口パク（ソング）");
  strings.AddKeyValue("参照レイヤー", AliasReferenceLayer(LipSyncSong->Layer));
  strings.AddKeyFloat("速度（秒）", LipSyncSong->MouthSpeed, 2);
  for (int i = 0; i < TPSDLipSyncSongItem::kMouthCount; ++i)
    strings.AddKeyValue(kMouthKeys[i], LipSyncSong->GetMouths(i));
}

}  // namespace p2
