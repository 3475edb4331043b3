#pragma once
// Memory for song notes. A song holds thousands of small notes that are made
// together and freed together, so they are cut from shared chunks rather than
// taken from the heap one by one, and each chunk's pages are taken from the
// system a window at a time: one call instead of a page fault per page, which
// is most of what reading a long song costs in a fresh process. A chunk goes
// back to the heap when its last note is freed. Safe from any thread.
// Blocks are aligned for pointers and doubles, not beyond.

#include <cstddef>

namespace p2 {

void* AllocateSongNote(size_t size);
void FreeSongNote(void* note, size_t size);

}  // namespace p2
