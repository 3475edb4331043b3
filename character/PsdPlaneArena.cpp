#include "character/PsdPlaneArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>

namespace p2 {
namespace {

constexpr int64_t kHugePage = int64_t{2} << 20;
constexpr int64_t kPage = 4096;
// Planes start on cache lines.
constexpr int64_t kAlign = 64;

int64_t RoundUp(int64_t value, int64_t step) { return (value + step - 1) / step * step; }

std::atomic<int64_t> gMappedBytes{0};

}  // namespace

std::shared_ptr<TPsdPlaneArena> TPsdPlaneArena::Map(int64_t bytes) {
  if (bytes < kMinBytes) return nullptr;
  // Huge pages only for whole huge pages inside the mapping: its end takes
  // small ones.
  const int64_t size = RoundUp(bytes, kPage);
  // A huge page more, so that the mapping can start on a huge page.
  void* raw = mmap(nullptr, static_cast<size_t>(size + kHugePage), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* begin = static_cast<uint8_t*>(raw);
  auto* base = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<intptr_t>(begin), kHugePage));
  if (base > begin) munmap(begin, static_cast<size_t>(base - begin));
  const int64_t tail = kHugePage - (base - begin);
  if (tail > 0) munmap(base + size, static_cast<size_t>(tail));
  // Only a hint: without huge pages the mapping works the same.
  madvise(base, static_cast<size_t>(size), MADV_HUGEPAGE);
  gMappedBytes += size;
  return std::shared_ptr<TPsdPlaneArena>(new TPsdPlaneArena(base, size));
}

TPsdPlaneArena::~TPsdPlaneArena() {
  if (FBase != nullptr) munmap(FBase, static_cast<size_t>(FSize));
  gMappedBytes -= FSize;
}

int64_t TPsdPlaneArena::MappedBytes() { return gMappedBytes.load(); }

std::shared_ptr<uint8_t> TPsdPlaneArena::Take(const std::shared_ptr<TPsdPlaneArena>& arena, int64_t bytes) {
  if (!arena || bytes <= 0 || bytes > arena->FSize - arena->FUsed) return nullptr;
  uint8_t* at = arena->FBase + arena->FUsed;
  arena->FUsed = std::min(arena->FSize, RoundUp(arena->FUsed + bytes, kAlign));
  return std::shared_ptr<uint8_t>(arena, at);
}

}  // namespace p2
