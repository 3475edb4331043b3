#pragma once
// Pelmora2_Filter_Face, the expression filter. Per processed frame it appends
// the object's expression number to the FacePSDDraw area: slot 0 holds the
// count n, slots 1 .. n the numbers in the order the callbacks ran. What
// resets the count lies with the reader. The picture is never touched.

#include "editor/AviUtl2PluginCore.h"

extern "C" {
P2_PLUGIN_EXPORT p2::TFilterPluginTable* GetFilterPluginTable();
}

namespace p2 {

void UpdateFace();

}  // namespace p2
