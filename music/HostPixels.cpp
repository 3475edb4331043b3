#include "music/HostPixels.h"

#include <cstring>

// These loops write every pixel of every frame the editor asks for: where the
// processor has wider vector units they are built a second time for them.
// Not under ThreadSanitizer: the clones' resolver runs before its runtime is up.
#if defined(__SANITIZE_THREAD__)
#define P2_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define P2_THREAD_SANITIZER 1
#endif
#endif
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(P2_THREAD_SANITIZER)
#define P2_WIDE_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define P2_WIDE_VECTOR_LOOP
#endif

namespace p2 {
namespace {

constexpr size_t kLanes = 8;
using TPixels = uint32_t __attribute__((vector_size(kLanes * 4)));

// HostPixel on every lane, without branches.
inline void CopyLanesAsHostPixels(const uint8_t* from, uint8_t* to) {
  TPixels pixels;
  std::memcpy(&pixels, from, sizeof pixels);
  const TPixels bgr = pixels & 0x00FFFFFFu;
  pixels = bgr | (~reinterpret_cast<TPixels>(bgr == 0x010101u) & 0xFF000000u);
  std::memcpy(to, &pixels, sizeof pixels);
}

// Runs are often as short as a wiped word's part: the last lanes are written
// again, overlapping the previous ones, rather than pixel by pixel.
inline void CopyRunAsHostPixels(const uint8_t* from, uint8_t* to, size_t count) {
  if (count < kLanes) {
    for (size_t i = 0; i < count; ++i) {
      uint32_t pixel;
      std::memcpy(&pixel, from + i * 4, 4);
      pixel = HostPixel(pixel);
      std::memcpy(to + i * 4, &pixel, 4);
    }
    return;
  }
  for (size_t i = 0; i < count - kLanes; i += kLanes) CopyLanesAsHostPixels(from + i * 4, to + i * 4);
  CopyLanesAsHostPixels(from + (count - kLanes) * 4, to + (count - kLanes) * 4);
}

inline void FillRun(uint8_t* to, size_t count, uint32_t pixel) {
#if defined(__x86_64__) && defined(__GNUC__)
  // Past a few cache lines the processor's string store is faster: it writes
  // whole lines without reading them first.
  if (count >= 512) {
    asm volatile("rep stosl" : "+D"(to), "+c"(count) : "a"(pixel) : "memory");
    return;
  }
#endif
  if (count < kLanes) {
    for (size_t i = 0; i < count; ++i) std::memcpy(to + i * 4, &pixel, 4);
    return;
  }
  const TPixels lanes = TPixels{} + pixel;
  for (size_t i = 0; i < count - kLanes; i += kLanes) std::memcpy(to + i * 4, &lanes, sizeof lanes);
  std::memcpy(to + (count - kLanes) * 4, &lanes, sizeof lanes);
}

}  // namespace

P2_WIDE_VECTOR_LOOP void WriteHostRows(const THostRun* __restrict runs, size_t runCount, uint32_t background,
                                       uint8_t* __restrict to, ptrdiff_t toStride, size_t rows) {
  for (size_t row = 0; row < rows; ++row, to += toStride) {
    for (size_t i = 0; i < runCount; ++i) {
      const THostRun& run = runs[i];
      uint8_t* at = to + size_t(run.X) * 4;
      if (run.From)
        CopyRunAsHostPixels(run.From + ptrdiff_t(row) * run.FromStride, at, size_t(run.Width));
      else
        FillRun(at, size_t(run.Width), background);
    }
  }
}

P2_WIDE_VECTOR_LOOP void FillPixels(uint8_t* to, size_t count, uint32_t pixel) { FillRun(to, count, pixel); }

}  // namespace p2
