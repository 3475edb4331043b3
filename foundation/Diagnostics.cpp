/*
 * Writes each message with a newline to stderr, under a mutex so lines from concurrent threads do
 * not interleave.
 */
#include "foundation/Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace p2 {

void OutputDebug(std::string_view message) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace p2
