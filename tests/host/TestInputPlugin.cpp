// An input plug-in of 3 frames of 4 x 2 pixels, rows stored bottom-up; the
// pixel at (x, y) of frame f is blue x, green y, red f, alpha 255.

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "editor/AviUtl2PluginCore.h"

using namespace p2;

namespace {

// Per-open state. InfoGet hands out a pointer to this header, so the header has to live as long as
// the handle does.
struct THandle {
  BITMAPINFOHEADER format;
};

constexpr int kWidth = 4, kHeight = 2, kFrames = 3;

// Narrows the UTF-16 path one unit at a time and keeps at most 4095 units. Each unit at or above
// 0x80 becomes '?', so u"/tmp/é.tst" is looked up as "/tmp/?.tst".
bool FileExists(const char16_t* path) {
  char narrow[4096];
  size_t i = 0;
  for (; path[i] != 0 && i + 1 < sizeof narrow; ++i) narrow[i] = path[i] < 0x80 ? static_cast<char>(path[i]) : '?';
  narrow[i] = 0;
  struct stat st {};
  return stat(narrow, &st) == 0;
}

// Refuses a null or missing file. The nothrow allocation turns a memory failure into a null handle
// rather than an exception. The header describes 4 x 2 uncompressed 32-bit pixels, which is 4 * 2
// * 4 = 32 bytes.
TInputHandle Open(const char16_t* file) {
  if (file == nullptr || !FileExists(file)) return nullptr;
  auto* handle = new (std::nothrow) THandle{};
  if (handle == nullptr) return nullptr;
  handle->format.biSize = 40;
  handle->format.biWidth = kWidth;
  handle->format.biHeight = kHeight;
  handle->format.biPlanes = 1;
  handle->format.biBitCount = 32;
  handle->format.biCompression = P2_BI_RGB;
  handle->format.biSizeImage = kWidth * kHeight * 4;
  return handle;
}

// A null handle answers 0 rather than true.
P2Bool32 Close(TInputHandle handle) {
  if (handle == nullptr) return 0;
  delete static_cast<THandle*>(handle);
  return P2_BOOL32_TRUE;
}

// The record is zeroed first so every field not set below reads 0. A rate of 30 over a scale of 1
// gives 30 frames per second, over 3 frames.
P2Bool32 InfoGet(TInputHandle handle, TInputPluginInfo* info) {
  if (handle == nullptr || info == nullptr) return 0;
  std::memset(info, 0, sizeof *info);
  info->flag = P2_INPUT_FLAG_VIDEO;
  info->rate = 30;
  info->scale = 1;
  info->n = kFrames;
  info->format = &static_cast<THandle*>(handle)->format;
  info->format_size = 40;
  return P2_BOOL32_TRUE;
}

// Buffer row 0 holds picture row y = 1. For frame 2, pixel (2, 1) sits at byte (0 * 4 + 2) * 4 = 8
// and reads 2, 1, 2, 255. The frame is not range-checked; red is simply the frame number cast to a
// byte.
int32_t ReadVideo(TInputHandle handle, int32_t frame, void* buffer) {
  if (handle == nullptr || buffer == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  for (int row = 0; row < kHeight; ++row) {
    const int y = kHeight - 1 - row;  // bottom row first
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = out + (row * kWidth + x) * 4;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(frame);
      p[3] = 255;
    }
  }
  return kWidth * kHeight * 4;
}

// Video only: audio reads always give 0 samples, and the configuration entry does nothing and
// reports success.
int32_t ReadAudio(TInputHandle, int32_t, int32_t, void*) { return 0; }
P2Bool32 Config(void*, void*) { return P2_BOOL32_TRUE; }

// The filter text holds the description and the pattern, separated by an embedded null, with a
// final null after the pattern.
TInputPluginTable GTable = {P2_INPUT_FLAG_VIDEO,
                            0,
                            u"TestInput",
                            u"テスト (*.tst)\0*.tst\0",
                            u"テスト入力 1.0",
                            &Open,
                            &Close,
                            &InfoGet,
                            &ReadVideo,
                            &ReadAudio,
                            &Config,
                            nullptr,
                            nullptr};

}  // namespace

// The only entry a host needs in order to find every other entry point.
extern "C" P2_PLUGIN_EXPORT TInputPluginTable* GetInputPluginTable() { return &GTable; }
