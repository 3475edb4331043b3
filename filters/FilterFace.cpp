/*
 * Expression filter plug-in: the host receives a table, built once, with a single integer slider,
 * and each processed frame runs UpdateFace, which appends that slider's value to the shared
 * FacePSDDraw area.
 */
#include "filters/FilterFace.h"

#include <algorithm>

#include "filters/FilterItem.h"
#include "module/PluginGuard.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

// Zero-initialised without code; filled on the first GetFilterPluginTable.
TFilterTrackItem GFace;
// Null-ended slider list handed to the host.
TFilterTrackItem* GItemList[2];

bool FilterProcVideo(TFilterProcVideo* video) noexcept {
  RunPluginGuarded("表情", &UpdateFace);
  return true;
}

void BuildTable(TFilterPluginTable& table) {
  GFace = TFilterTrackItem{};
  SetTrackItem(GFace, u"表情", 0, 0, 9999, 1);
  GItemList[0] = &GFace;
  GItemList[1] = nullptr;
  SetVideoFilterTable(table, u"翠雲堂2 表情", u"翠雲堂2 表情 AviUtl2 Beta23a", GItemList, &FilterProcVideo);
}

const TSharedAreasWhileLoaded GAreas;

}  // namespace

void UpdateFace() {
  TSharedMemoryManager* area = GSharedFacePSDDraw;
  if (area == nullptr) return;
  // Anyone may write slot 0: a count outside the slots saturates at the last one.
  const int32_t count = std::clamp(area->GetInt(0), 0, area->MaxCount() - 1);
  // E.g. MaxCount 10 and slot 0 holding 3: the value goes to slot 4 and the count becomes 4. Slot
  // 0 holding 20 clamps to 9, so slot 10 is out of range and only the count, 10, is written.
  const int32_t slot = count + 1;
  if (slot < area->MaxCount()) area->SetInt(slot, ItemIntValue(GFace));
  area->SetInt(0, slot);
}

}  // namespace p2

extern "C" {

p2::TFilterPluginTable* GetFilterPluginTable() {
  return p2::RunPluginGuarded("GetFilterPluginTable", static_cast<p2::TFilterPluginTable*>(nullptr),
                              [] { return p2::FilterTableBuiltOnce<&p2::BuildTable>(); });
}
}
