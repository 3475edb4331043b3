#pragma once
// Pelmora2_Filter_LipSyncSong, the song mouth filter. Per processed frame it
// takes the note record that set_song left in the Song area for the
// reference layer (consuming it) and publishes, in slots 0 to 10 of the
// LipSyncSong area: the time, the vowel, the seven mouth picture numbers of
// its items, the phrase count and the previous vowel. The picture is never
// touched.

#include "editor/AviUtl2PluginCore.h"

extern "C" {
P2_PLUGIN_EXPORT p2::TFilterPluginTable* GetFilterPluginTable();
}

namespace p2 {

void UpdateLipSyncSong();

}  // namespace p2
