// Reads one music file once and prints the time the read took in
// nanoseconds and the minor page faults it caused: the first read of a fresh
// process, for the song benchmark.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "music/SongData.h"

namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: song_read_once MUSIC-FILE\n");
    return 2;
  }
  try {
    p2::TSongData song;
    const long faults = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool read = song.LoadFromMusicFile(argv[1]);
    const auto end = std::chrono::steady_clock::now();
    const long readFaults = MinorFaults() - faults;
    if (!read) return 1;
    std::printf("%lld %ld %d\n", static_cast<long long>(std::chrono::nanoseconds(end - start).count()), readFaults,
                song.Notes().Count());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
