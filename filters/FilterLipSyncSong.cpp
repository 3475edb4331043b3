/*
 * Song mouth filter plug-in: the host receives a table, built once, with a layer slider, a speed
 * slider and seven mouth-picture sliders. Each processed frame runs UpdateLipSyncSong, which reads
 * the reference layer's note record from the Song area, clears it, and writes the time, vowel,
 * mouth numbers, count and previous vowel into the LipSyncSong area.
 */
#include "filters/FilterLipSyncSong.h"

#include <string>

#include "filters/FilterItem.h"
#include "foundation/StringUtils.h"
#include "module/ModuleInfo.h"
#include "module/PluginGuard.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

// Slider order; kItemCount sizes both the records and the null-ended list.
enum TItem { kLayer, kSpeed, kMouthNone, kMouthA, kMouthI, kMouthU, kMouthE, kMouthO, kMouthN, kItemCount };

// Zero-initialised without code; filled on the first GetFilterPluginTable.
TFilterTrackItem GItems[kItemCount];
TFilterTrackItem* GItemList[kItemCount + 1];

// Slots of the LipSyncSong area.
constexpr int32_t kSlotSec = 0;
constexpr int32_t kSlotVowel = 1;
// Mouth slider kMouthNone + k goes to slot 2 + k, so kMouthA lands in slot 3 and kMouthN in slot
// 8.
constexpr int32_t kSlotMouthNone = 2;  // then a, i, u, e, o, n
constexpr int32_t kSlotCount = 9;
constexpr int32_t kSlotPrevVowel = 10;

bool FilterProcVideo(TFilterProcVideo* video) noexcept {
  RunPluginGuarded("口パク（ソング）", &UpdateLipSyncSong);
  return true;
}

void BuildTable(TFilterPluginTable& table) {
  for (TFilterTrackItem& item : GItems) item = TFilterTrackItem{};
  SetTrackItem(GItems[kLayer], u"参照レイヤー", 1, 1, 99, 1);
  SetTrackItem(GItems[kSpeed], u"速度（秒）", 1.0, 0.01, 100, 0.01);
  SetTrackItem(GItems[kMouthNone], u"通常", 0, 0, 4095, 1);
  SetTrackItem(GItems[kMouthA], u"あ", 0, 0, 4095, 1);
  SetTrackItem(GItems[kMouthI], u"い", 0, 0, 4095, 1);
  SetTrackItem(GItems[kMouthU], u"う", 0, 0, 4095, 1);
  SetTrackItem(GItems[kMouthE], u"え", 0, 0, 4095, 1);
  SetTrackItem(GItems[kMouthO], u"お", 0, 0, 4095, 1);
  SetTrackItem(GItems[kMouthN], u"ん", 0, 0, 4095, 1);
  for (int i = 0; i < kItemCount; ++i) GItemList[i] = &GItems[i];
  GItemList[kItemCount] = nullptr;
  SetVideoFilterTable(table, u"翠雲堂2 口パク（ソング）", u"翠雲堂2 口パク（ソング） AviUtl2 Beta25", GItemList,
                      &FilterProcVideo);
}

const TSharedAreasWhileLoaded GAreas;

}  // namespace

void UpdateLipSyncSong() {
  // If any of the three areas is missing, nothing is read or written.
  if (GSharedSong == nullptr || GSharedLipSyncSong == nullptr || GSharedTalk == nullptr) return;
  const int32_t layer = ItemIntValue(GItems[kLayer]);
  // The layer is checked against the Talk area's slot count before it indexes the Song area.
  if (layer < 1 || layer > GSharedTalk->MaxCount()) return;

  const std::string record = Utf16ToUtf8(GSharedSong->GetText(layer));
  const double sec = GetModuleInfoFloat(record, "sec");
  const std::string vowel = GetModuleInfoText(record, "note_AIUEO");
  const std::string prevVowel = GetModuleInfoText(record, "prev_AIUEO");
  const int32_t count = GetModuleInfoInt(record, "note_Count");
  // A record is consumed once.
  GSharedSong->SetText(layer, u"");

  TSharedMemoryManager& out = *GSharedLipSyncSong;
  out.SetFloat(kSlotSec, sec);
  out.SetText(kSlotVowel, Utf8ToUtf16(vowel));
  // Each frame republishes the mouth numbers, so slider edits show up on the next frame.
  for (int32_t item = kMouthNone; item <= kMouthN; ++item) {
    out.SetInt(kSlotMouthNone + item - kMouthNone, ItemIntValue(GItems[item]));
  }
  out.SetInt(kSlotCount, count);
  out.SetText(kSlotPrevVowel, Utf8ToUtf16(prevVowel));
}

}  // namespace p2

extern "C" {

p2::TFilterPluginTable* GetFilterPluginTable() {
  return p2::RunPluginGuarded("GetFilterPluginTable", static_cast<p2::TFilterPluginTable*>(nullptr),
                              [] { return p2::FilterTableBuiltOnce<&p2::BuildTable>(); });
}
}
