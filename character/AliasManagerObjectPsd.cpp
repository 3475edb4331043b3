/*
 * Writes a character object: a video-file section naming the PSD, a placement section from the
 * set-up's base, then one filter per enabled feature. The filters are built fresh from the
 * borrowed set-up on every write, and MakeFilter points each one at the part of the set-up it
 * needs. SaveSectionsToAlias checks that a set-up exists, but SetupFilters does not check.
 */
#include "character/AliasManagerObjectPsd.h"

#include <stdexcept>

#include "character/AliasManagerFilterEyeSyncBlink.h"
#include "character/AliasManagerFilterFace.h"
#include "character/AliasManagerFilterLipSyncSong.h"
#include "character/AliasManagerFilterLipSyncTalk.h"
#include "character/AliasManagerFilterPsd.h"
#include "editor/AliasManagerObjectList.h"

namespace p2 {
namespace {

// Opens its own filter section for the video-playback effect: position, centre and rotation with
// two decimals, scale and aspect ratio with three, transparency and volume with two, and the blend
// mode as stored.
void AddPlacementSection(TAliasStringList& s, const TPSDConfigBase& base) {
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "映像再生");
  s.AddKeyFloat("X", base.X, 2);
  s.AddKeyFloat("Y", base.Y, 2);
  s.AddKeyFloat("Z", base.Z, 2);
  s.AddKeyFloat("中心X", base.CenterX, 2);
  s.AddKeyFloat("中心Y", base.CenterY, 2);
  s.AddKeyFloat("中心Z", base.CenterZ, 2);
  s.AddKeyFloat("X軸回転", base.RotateX, 2);
  s.AddKeyFloat("Y軸回転", base.RotateY, 2);
  s.AddKeyFloat("Z軸回転", base.RotateZ, 2);
  s.AddKeyFloat("拡大率", base.Scale, 3);
  s.AddKeyFloat("縦横比", base.AspectRatio, 3);
  s.AddKeyFloat("透明度", base.Transparent, 2);
  s.AddKeyValue("合成モード", base.BlendMode);
  s.AddKeyFloat("音量", base.Volume, 2);
}

// For example, MakeFilter(&TAliasManagerFilterPsd::PSDConfig, setup) makes a PSD view filter whose
// PSDConfig is &setup.
template <class TFilter, class TSettings>
std::unique_ptr<TAliasManagerFilterItem> MakeFilter(const TSettings* TFilter::*field, const TSettings& settings) {
  auto filter = std::make_unique<TFilter>();
  filter.get()->*field = &settings;
  return filter;
}

}  // namespace

void TAliasManagerObjectPsd::SaveSectionsToAlias(TAliasStringList& strings) const {
  if (!PSDConfig) throw std::logic_error("PSD alias object without a set-up");
  AddVideoFileSection(strings, PSDConfig->Base().PSDFile);
  AddPlacementSection(strings, PSDConfig->Base());
}

void TAliasManagerObjectPsd::SaveToAlias(TAliasStringList& strings) const {
  TAliasManagerObjectItem::SaveToAlias(strings);
  for (const auto& filter : SetupFilters()) filter->SaveToAlias(strings);
}

std::vector<std::unique_ptr<TAliasManagerFilterItem>> TAliasManagerObjectPsd::SetupFilters() const {
  // PSDConfig must be set, because it is dereferenced here without a check.
  const TCharaPSDItem& setup = *PSDConfig;
  const TPSDConfigBase& base = setup.Base();
  std::vector<std::unique_ptr<TAliasManagerFilterItem>> filters;
  // A style above zero adds its filter, and the order is eye, talk, song, expressions, then PSD
  // view.
  if (base.EyeStyle > 0)
    filters.push_back(MakeFilter(&TAliasManagerFilterEyeSyncBlink::EyeSyncBlink, setup.EyeSyncBlink()));
  if (base.LipStyle > 0)
    filters.push_back(MakeFilter(&TAliasManagerFilterLipSyncTalk::LipSyncTalk, setup.LipSyncTalk()));
  if (base.SongStyle > 0)
    filters.push_back(MakeFilter(&TAliasManagerFilterLipSyncSong::LipSyncSong, setup.LipSyncSong()));
  // For example, three elements add three identical expression filters.
  if (base.FaceStyle > 0 && Elements)
    for (int i = 0; i < Elements->Count(); ++i) filters.push_back(std::make_unique<TAliasManagerFilterFace>());
  filters.push_back(MakeFilter(&TAliasManagerFilterPsd::PSDConfig, setup));
  return filters;
}

}  // namespace p2
