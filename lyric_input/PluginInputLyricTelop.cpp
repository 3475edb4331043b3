#include "lyric_input/PluginInputLyricTelop.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "module/PluginGuard.h"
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

// Frees what an opening made so far when it fails part way.
struct THandleFree {
  void operator()(TLyricTelopHandle* handle) const { FreeHandle(handle); }
};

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
  return RunPluginGuarded("OpenLyricTelop", TInputHandle{nullptr}, [path]() -> TInputHandle {
    if (!path) return nullptr;
    const std::string file = PathText(path);
    if (!IsReadableFile(file)) return nullptr;
    std::unique_ptr<TLyricTelopHandle, THandleFree> handle(new TLyricTelopHandle{});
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
    return handle.release();
  });
}

P2Bool32 CloseLyricTelop(TInputHandle handle) {
  return RunPluginGuarded("CloseLyricTelop", P2Bool32{0}, [handle]() -> P2Bool32 {
    if (!handle) return 0;
    FreeHandle(static_cast<TLyricTelopHandle*>(handle));
    return P2_BOOL32_TRUE;
  });
}

P2Bool32 GetLyricTelopInfo(TInputHandle handle, TInputPluginInfo* info) {
  return RunPluginGuarded("GetLyricTelopInfo", P2Bool32{0}, [handle, info]() -> P2Bool32 {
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
  });
}

// Bottom row first; the key colour, and only it, becomes transparent.
int32_t ReadLyricTelopVideo(TInputHandle handle, int32_t frame, void* buffer) {
  return RunPluginGuarded("ReadLyricTelopVideo", int32_t{0}, [handle, frame, buffer]() -> int32_t {
    if (!handle || !buffer) return 0;
    auto* h = static_cast<TLyricTelopHandle*>(handle);
    h->Render->RenderBottomUp(frame / static_cast<double>(kLyricTelopRate), static_cast<uint8_t*>(buffer));
    return static_cast<int32_t>(h->Format.biSizeImage);
  });
}

int32_t ReadLyricTelopAudio(TInputHandle, int32_t, int32_t, void*) {
  return RunPluginGuarded("ReadLyricTelopAudio", int32_t{0}, [] { return int32_t{0}; });
}

// Nothing to configure. The editor shows a message box here; without a
// window system of our own the text goes to the diagnostics output.
P2Bool32 ShowLyricTelopConfig(void*, void*) {
  return RunPluginGuarded("ShowLyricTelopConfig", P2Bool32{0}, []() -> P2Bool32 {
    OutputDebug("AviUtl2 PSD Reader: PSD Input Plugin (SharedMemory Test)");
    return P2_BOOL32_TRUE;
  });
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

extern "C" p2::TInputPluginTable* GetInputPluginTable(void) {
  return p2::RunPluginGuarded("GetInputPluginTable", static_cast<p2::TInputPluginTable*>(nullptr),
                              [] { return &LyricTelopInputTable; });
}
