#include "common/HeapUse.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define P2_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define P2_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

std::atomic<int64_t> gHeld{0};  // bytes held by the whole process, from the first count on
std::atomic<int64_t> gPeak{0};
std::atomic<size_t> gLargest{0};
std::atomic<bool> gMeasuring{false};

void Taken(size_t asked, size_t held) {
  const int64_t now =
      gHeld.fetch_add(static_cast<int64_t>(held), std::memory_order_relaxed) + static_cast<int64_t>(held);
  if (!gMeasuring.load(std::memory_order_relaxed)) return;
  int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  size_t largest = gLargest.load(std::memory_order_relaxed);
  while (asked > largest && !gLargest.compare_exchange_weak(largest, asked, std::memory_order_relaxed)) {
  }
}

void Given(size_t held) { gHeld.fetch_sub(static_cast<int64_t>(held), std::memory_order_relaxed); }

}  // namespace

#ifdef P2_SANITIZER_ALLOCATOR

// The sanitizers' allocator interface (gcc 12 ships the functions, not their header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

void OnMalloc(const volatile void*, size_t size) { Taken(size, size); }
void OnFree(const volatile void* p) { Given(__sanitizer_get_allocated_size(p)); }

void StartCounting() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  if (!installed) std::abort();
}

}  // namespace

#else

// glibc lets a program replace its allocator; these count and hand every call on to glibc's own.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
size_t malloc_usable_size(void* p) noexcept;

void* malloc(size_t size) noexcept {
  void* p = __libc_malloc(size);
  if (p) Taken(size, malloc_usable_size(p));
  return p;
}

void* calloc(size_t count, size_t size) noexcept {
  void* p = __libc_calloc(count, size);
  if (p) Taken(count * size, malloc_usable_size(p));
  return p;
}

void* realloc(void* old, size_t size) noexcept {
  const size_t before = old ? malloc_usable_size(old) : 0;
  void* p = __libc_realloc(old, size);
  if (!p) return p;
  Given(before);
  Taken(size, malloc_usable_size(p));
  return p;
}

void* memalign(size_t alignment, size_t size) noexcept {
  void* p = __libc_memalign(alignment, size);
  if (p) Taken(size, malloc_usable_size(p));
  return p;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void free(void* p) noexcept {
  if (p) Given(malloc_usable_size(p));
  __libc_free(p);
}
}

namespace {

// Aligned blocks that glibc maps on their own are counted with the padding it
// maps to align them, twice what was asked for a block aligned to its size;
// from the heap the padding is given back at once, as the sanitizers' count.
void StartCounting() {
  static const bool fixed = mallopt(M_MMAP_THRESHOLD, 32 << 20) != 0;
  (void)fixed;
}

}  // namespace

#endif

namespace p2test {

THeapUse MeasureHeapUse(const std::function<void()>& work) {
  StartCounting();
  const int64_t before = gHeld.load();
  gPeak = before;
  gLargest = 0;
  gMeasuring = true;
  try {
    work();
  } catch (...) {
    gMeasuring = false;
    throw;
  }
  gMeasuring = false;
  return {gLargest.load(), static_cast<size_t>(std::max<int64_t>(gPeak.load() - before, 0))};
}

}  // namespace p2test
