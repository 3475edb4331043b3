#pragma once
// While an object of this class lives, the calling thread is refused what the
// permissions of files and folders refuse, as an unprivileged user is: root's
// power to pass them is set aside, and given back at the end. A thread without
// that power is not changed.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace p2test {

class TUnprivileged {
 public:
  TUnprivileged() {
    if (syscall(SYS_capget, &FHeader, FOld) != 0) return;
    __user_cap_data_struct bounded[2] = {FOld[0], FOld[1]};
    for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      bounded[power / 32].effective &= ~(1u << (power % 32));
    FChanged = syscall(SYS_capset, &FHeader, bounded) == 0;
  }
  ~TUnprivileged() {
    if (FChanged) syscall(SYS_capset, &FHeader, FOld);
  }
  TUnprivileged(const TUnprivileged&) = delete;
  TUnprivileged& operator=(const TUnprivileged&) = delete;

 private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FOld[2] = {};
  bool FChanged = false;
};

}  // namespace p2test
