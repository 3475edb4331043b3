// Reads one music file once and prints the time the read took in
// nanoseconds, the minor page faults it caused and the process CPU time it
// took in nanoseconds: the first read of a fresh process, for the song
// benchmark.
#include <sys/resource.h>

#include <time.h>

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

long long CpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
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
    const long long cpu = CpuNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    const bool read = song.LoadFromMusicFile(argv[1]);
    const auto end = std::chrono::steady_clock::now();
    const long long readCpu = CpuNanoseconds() - cpu;
    const long readFaults = MinorFaults() - faults;
    if (!read) return 1;
    std::printf("%lld %ld %lld\n", static_cast<long long>(std::chrono::nanoseconds(end - start).count()), readFaults,
                readCpu);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
