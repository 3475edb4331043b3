#pragma once
// While an object of this class lives, no file of the process can grow, as on
// a full disk: files are still read, and every write of a byte fails (EFBIG),
// also for root, whom permissions do not stop. With `roomBytes`, files grow
// up to that size and no further.

#include <sys/resource.h>

#include <csignal>

namespace p2test {

class TFullDisk {
 public:
  explicit TFullDisk(rlim_t roomBytes = 0) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    // The write fails instead of ending the program.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = FOld;
    full.rlim_cur = roomBytes;
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~TFullDisk() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

}  // namespace p2test
