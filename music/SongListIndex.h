#pragma once
// The index check the song lists share: its message names the list and the
// valid range.

namespace p2 {

// Throws std::out_of_range for `index` in a list of `count` items.
[[noreturn]] void ThrowSongListIndex(const char* list, int index, int count);

}  // namespace p2
