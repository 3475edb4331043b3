/*
 * Builds the message, such as "TSongNoteList: index 5 is outside 0..4"; an empty list reads
 * "0..-1".
 */
#include "music/SongListIndex.h"

#include <stdexcept>
#include <string>

namespace p2 {

void ThrowSongListIndex(const char* list, int index, int count) {
  throw std::out_of_range(std::string(list) + ": index " + std::to_string(index) + " is outside 0.." +
                          std::to_string(count - 1));
}

}  // namespace p2
