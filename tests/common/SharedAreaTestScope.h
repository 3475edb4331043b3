#pragma once
// Gives a test its own shared-area names (so parallel test processes never
// meet) and removes whatever names of that prefix are left at the end.

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace p2test {

class TSharedAreaTestScope {
 public:
  TSharedAreaTestScope() {
    static std::atomic<int> counter{0};
    prefix_ = "p2t-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    setenv("PELMORA2_SHM_PREFIX", prefix_.c_str(), 1);
  }
  ~TSharedAreaTestScope() {
    RemoveLeftovers();
    unsetenv("PELMORA2_SHM_PREFIX");
  }
  TSharedAreaTestScope(const TSharedAreaTestScope&) = delete;
  TSharedAreaTestScope& operator=(const TSharedAreaTestScope&) = delete;

  const std::string& Prefix() const { return prefix_; }

  // Names of this scope still present in /dev/shm.
  int CountLeftovers() const { return Scan(false); }
  void RemoveLeftovers() const { Scan(true); }

 private:
  int Scan(bool remove) const {
    int count = 0;
    DIR* dir = opendir("/dev/shm");
    if (dir == nullptr) return 0;
    const std::string start = prefix_ + "-";
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.compare(0, start.size(), start) != 0) continue;
      ++count;
      if (remove) shm_unlink(("/" + name).c_str());
    }
    closedir(dir);
    return count;
  }

  std::string prefix_;
};

}  // namespace p2test
