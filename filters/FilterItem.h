#pragma once
// Helpers for a filter plug-in's slider records.

#include <cstdint>

#include "editor/AviUtl2PluginCore.h"

namespace p2 {

// Fills one slider record: type "track", the name, the initial value, range and step.
void SetTrackItem(TFilterTrackItem& item, const char16_t* name, double value, double min, double max, double step);

// Fills a video filter's table under the shared label: the names, the
// null-ended slider list and the per-frame call; everything else zero.
void SetVideoFilterTable(TFilterPluginTable& table, const char16_t* name, const char16_t* information,
                         TFilterTrackItem** items, bool (*procVideo)(TFilterProcVideo*));

// The plug-in's table, filled by `Build` on the first request and then kept,
// so later requests see the values the host has written into the items.
template <void (*Build)(TFilterPluginTable&)>
TFilterPluginTable* FilterTableBuiltOnce() {
  static TFilterPluginTable table;
  static const bool built = (Build(table), true);
  (void)built;
  return &table;
}

// The value the host wrote into the item as an integer: clamped to the
// item's range first (NaN reads as the minimum), then truncated.
int32_t ItemIntValue(const TFilterTrackItem& item);

}  // namespace p2
