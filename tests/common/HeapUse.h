#pragma once
// How much heap a piece of work takes, counted at malloc itself so that what
// C libraries (libpng, libjpeg, giflib, pugixml) allocate counts as much as
// our own operator new. A program measuring with it links HeapUse.cpp, which
// hooks the sanitizer's allocator or, without a sanitizer, stands in for
// malloc, calloc, realloc and free. One thread at a time may measure; blocks
// other threads take or give back meanwhile count too.

#include <cstddef>
#include <functional>

namespace p2test {

struct THeapUse {
  size_t LargestBlock = 0;  // the largest block asked for
  size_t PeakBytes = 0;     // the most held at once beyond what was held before
};

THeapUse MeasureHeapUse(const std::function<void()>& work);

}  // namespace p2test
