#pragma once
// Fresh memory costs a page fault per page on its first write; where a
// reserved block is about to be filled whole, taking its pages in one call is
// much cheaper (a long song read in a fresh process spends most of its time in
// those faults otherwise). Pages already present cost next to nothing.

#include <cstddef>

namespace p2 {

// Takes the whole pages inside [data, data + bytes) for writing. Failure
// (an old kernel) is harmless: the pages then come one fault at a time.
void CommitPagesForWriting(void* data, size_t bytes);

// Reserves room for `count` elements in a vector or string and commits the
// pages of the room it does not use yet.
template <class Items>
void ReserveCommitted(Items& items, size_t count) {
  items.reserve(count);
  CommitPagesForWriting(items.data() + items.size(), (items.capacity() - items.size()) * sizeof(*items.data()));
}

}  // namespace p2
