/*
 * Fills the host's slider and filter-table records and reads a slider's value back as an integer.
 */
#include "filters/FilterItem.h"

#include <cmath>
#include <cstdint>

namespace p2 {

void SetTrackItem(TFilterTrackItem& item, const char16_t* name, double value, double min, double max, double step) {
  item.type = u"track";
  item.name = name;
  item.value = value;
  item.min = min;
  item.max = max;
  item.step = step;
}

void SetVideoFilterTable(TFilterPluginTable& table, const char16_t* name, const char16_t* information,
                         TFilterTrackItem** items, bool (*procVideo)(TFilterProcVideo*)) {
  // The table is reset first, so every field not set below stays zero.
  table = TFilterPluginTable{};
  table.flag = P2_FILTER_FLAG_VIDEO;
  table.name = name;
  table.label = u"翠雲堂2";
  table.information = information;
  table.items = items;
  table.func_proc_video = procVideo;
  table.func_proc_audio = nullptr;
}

int32_t ItemIntValue(const TFilterTrackItem& item) {
  // Every range of these filters lies well inside int32, so the clamped
  // value always fits once truncated.
  double value = item.value;
  // Written as !(value >= min) so that a NaN also becomes the minimum.
  if (!(value >= item.min)) value = item.min;
  if (value > item.max) value = item.max;
  // E.g. 4.7 in [0, 9999] gives 4, and -3.2 clamps to 0.
  value = std::trunc(value);
  if (!(value >= INT32_MIN && value <= INT32_MAX)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace p2
