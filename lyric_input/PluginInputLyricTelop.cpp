#include "lyric_input/PluginInputLyricTelop.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

// Host paths longer than this are not file names.
constexpr size_t kMaxPathUnits = 32768;

std::string PathText(const char16_t* path) {
  size_t length = 0;
  while (length < kMaxPathUnits && path[length] != 0) ++length;
  if (length == kMaxPathUnits) return {};
  return Utf16ToUtf8(std::u16string_view(path, length));
}

void FreeHandle(TLyricTelopHandle* handle) {
  if (TMusicLyricTelopRender* render = handle->Render) {
    handle->Render = nullptr;
    delete render;
  }
  if (TMusicLyricTelop* document = handle->LyricTelop) {
    handle->LyricTelop = nullptr;
    delete document;
  }
  delete handle;
}

// A document is a regular file the plug-in can read: a folder or a device
// would open as an empty caption, and a pipe would never return.
bool IsReadableFile(const std::string& file) {
  std::error_code error;
  const std::filesystem::path path = PathFromUtf8(file);
  if (file.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

void Report(const char* where, const std::exception& e) { OutputDebug(std::string(where) + ": " + e.what()); }

// Open while the library is loaded, as in every library holding the
// shared-memory unit; the plug-in itself never uses them.
const TSharedAreasWhileLoaded GAreas;

}  // namespace

int32_t LyricTelopFrameCount(double maxSec) {
  const double frames = std::ceil(maxSec * kLyricTelopRate / kLyricTelopScale);
  if (!(frames > 0)) return 0;
  return frames >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(frames);
}

TInputHandle OpenLyricTelop(const char16_t* path) {
  if (!path) return nullptr;
  TLyricTelopHandle* handle = nullptr;
  try {
    const std::string file = PathText(path);
    if (!IsReadableFile(file)) return nullptr;
    handle = new TLyricTelopHandle;
    std::memset(handle, 0, sizeof(*handle));
    handle->LyricTelop = new TMusicLyricTelop;
    handle->Render = new TMusicLyricTelopRender;
    handle->LyricTelop->Filename = file;
    handle->LyricTelop->LoadFromFile();
    handle->LyricTelop->MakeLyricBitmap(handle->Render->Width(), handle->Render->Height());
    handle->Render->SetLyricTelop(handle->LyricTelop);
    handle->Render->AviUtl2 = true;
    BITMAPINFOHEADER& format = handle->Format;
    format.biSize = sizeof(BITMAPINFOHEADER);
    format.biWidth = handle->Render->Width();
    format.biHeight = handle->Render->Height();
    format.biPlanes = 1;
    format.biBitCount = 32;
    format.biCompression = P2_BI_RGB;
    format.biSizeImage = static_cast<uint32_t>(format.biWidth) * static_cast<uint32_t>(format.biHeight) * 4;
    return handle;
  } catch (const std::exception& e) {
    Report("OpenLyricTelop", e);
  } catch (...) {
    OutputDebug("OpenLyricTelop: unknown error");
  }
  if (handle) FreeHandle(handle);
  return nullptr;
}

P2Bool32 CloseLyricTelop(TInputHandle handle) {
  if (!handle) return 0;
  try {
    FreeHandle(static_cast<TLyricTelopHandle*>(handle));
  } catch (const std::exception& e) {
    Report("CloseLyricTelop", e);
  }
  return P2_BOOL32_TRUE;
}

P2Bool32 GetLyricTelopInfo(TInputHandle handle, TInputPluginInfo* info) {
  if (!handle || !info) return 0;
  auto* h = static_cast<TLyricTelopHandle*>(handle);
  std::memset(info, 0, sizeof(*info));
  info->flag = P2_INPUT_FLAG_VIDEO;
  info->rate = kLyricTelopRate;
  info->scale = kLyricTelopScale;
  info->n = LyricTelopFrameCount(h->LyricTelop->MaxSec());
  info->format = &h->Format;
  info->format_size = sizeof(BITMAPINFOHEADER);
  return P2_BOOL32_TRUE;
}

// Bottom row first; the key colour, and only it, becomes transparent.
int32_t ReadLyricTelopVideo(TInputHandle handle, int32_t frame, void* buffer) {
  if (!handle || !buffer) return 0;
  auto* h = static_cast<TLyricTelopHandle*>(handle);
  try {
    h->Render->RenderBottomUp(frame / static_cast<double>(kLyricTelopRate), static_cast<uint8_t*>(buffer));
  } catch (const std::exception& e) {
    Report("ReadLyricTelopVideo", e);
    return 0;
  }
  return static_cast<int32_t>(h->Format.biSizeImage);
}

int32_t ReadLyricTelopAudio(TInputHandle, int32_t, int32_t, void*) { return 0; }

// Nothing to configure. The editor shows a message box here; without a
// window system of our own the text goes to the diagnostics output.
P2Bool32 ShowLyricTelopConfig(void* window, void* instance) {
  OutputDebug("AviUtl2 PSD Reader: PSD Input Plugin (SharedMemory Test)");
  return P2_BOOL32_TRUE;
}

}  // namespace p2

namespace {

p2::TInputPluginTable LyricTelopInputTable = {
    P2_INPUT_FLAG_VIDEO,
    0,
    u"Pelmora2_LyricTelop",
    u"歌詞テロップデータ (*.lyrictelop)\0*.lyrictelop\0",
    u"翠雲堂2 歌詞テロッププラグイン AviUtl2 Beta27",
    p2::OpenLyricTelop,
    p2::CloseLyricTelop,
    p2::GetLyricTelopInfo,
    p2::ReadLyricTelopVideo,
    p2::ReadLyricTelopAudio,
    p2::ShowLyricTelopConfig,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" p2::TInputPluginTable* GetInputPluginTable(void) { return &LyricTelopInputTable; }
