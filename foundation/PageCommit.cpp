/*
 * Faults in a large block's whole pages for writing with one madvise MADV_POPULATE_WRITE call
 * where headers define it; otherwise, and for null or small blocks, it does nothing.
 */
#include "foundation/PageCommit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace p2 {

namespace {

// Small blocks live among other data whose pages the process has already.
constexpr size_t kSmallest = 64 * 1024;

uintptr_t PageSize() {
  static const uintptr_t size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

void CommitPagesForWriting(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (!data || bytes < kSmallest) return;
  const uintptr_t page = PageSize();
  // Start rounds up, end down: only pages wholly inside the block.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace p2
