#pragma once
// The input plug-in through which the editor opens caption documents
// ("*.lyrictelop") as video: each frame is the caption at frame / 30 s,
// 1920x1080, with the key colour transparent.

#include "editor/AviUtl2PluginCore.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicLyricTelopRender.h"

namespace p2 {

// The per-file handle the host hands back to every callback.
struct TLyricTelopHandle {
  TMusicLyricTelopRender* Render;
  TMusicLyricTelop* LyricTelop;
  BITMAPINFOHEADER Format;
};
static_assert(sizeof(TLyricTelopHandle) == 56);

inline constexpr int32_t kLyricTelopRate = 30;
inline constexpr int32_t kLyricTelopScale = 1;

TInputHandle OpenLyricTelop(const char16_t* path);
P2Bool32 CloseLyricTelop(TInputHandle handle);
P2Bool32 GetLyricTelopInfo(TInputHandle handle, TInputPluginInfo* info);
int32_t ReadLyricTelopVideo(TInputHandle handle, int32_t frame, void* buffer);
int32_t ReadLyricTelopAudio(TInputHandle handle, int32_t start, int32_t length, void* buffer);
P2Bool32 ShowLyricTelopConfig(void* window, void* instance);

// Frames of a caption of that length: Ceil(sec x rate / scale), 0 .. INT32_MAX.
int32_t LyricTelopFrameCount(double maxSec);

}  // namespace p2

extern "C" P2_PLUGIN_EXPORT p2::TInputPluginTable* GetInputPluginTable(void);
