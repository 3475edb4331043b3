/*
 * Creates or opens a named POSIX shared-memory object of fixed size and maps it, using
 * open-file-description locks as a count of holders. The creator holds an exclusive lock while it
 * sizes and zero-fills the object, then every holder keeps a shared lock. TSharedMapping's
 * constructor loops between CreateFresh and OpenExisting until one of them reports Done. Release
 * unlinks the name only when a non-waiting exclusive lock succeeds. TSharedObjectFd closes the
 * descriptor, which drops its lock.
 */
#include "module/SharedMemoryPlatform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace p2 {
namespace {

// Bounds the create/open loop when the name keeps appearing and vanishing; 1000 Retry results end
// in the busy-name error.
constexpr int kMaxOpenAttempts = 1000;

[[noreturn]] void ThrowCreate(const std::string& reason) {
  throw std::runtime_error("Failed to create file mapping (" + reason + ").");
}

[[noreturn]] void ThrowMap() { throw std::runtime_error("Failed to map shared memory."); }

bool IsPlainNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

std::string AreaPrefix() {
  const char* env = std::getenv("PELMORA2_SHM_PREFIX");
  if (env == nullptr) return "pelmora2";
  const std::string_view prefix(env);
  // An empty, overlong, dot-led or otherwise non-plain value falls back to pelmora2 rather than
  // failing.
  if (prefix.empty() || prefix.size() > 64 || prefix[0] == '.') return "pelmora2";
  for (char c : prefix) {
    if (!IsPlainNameChar(c)) return "pelmora2";
  }
  return std::string(prefix);
}

// Whole-object lock of this open file description (not of the process).
bool LockWhole(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Start 0 with l_len 0 covers the whole object, whatever its size.
  lock.l_len = 0;
  for (;;) {
    // OFD locks belong to the open description, so two holders in one process still count
    // separately; a wait interrupted by a signal is retried.
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool IsLinked(int fd) {
  struct stat st {};
  // After shm_unlink, an open object's link count drops to 0, which tells a holder that its name
  // is gone or now names another object.
  return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void CheckOwner(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) ThrowCreate(std::strerror(errno));
  if (st.st_uid != geteuid()) ThrowCreate("owned by another user");
  // The mode must be exactly 0600, with no set-id or sticky bits.
  if ((st.st_mode & 07777) != 0600) ThrowCreate("access mode is not 0600");
}

void CheckSize(int fd, int32_t size) {
  struct stat st {};
  if (fstat(fd, &st) != 0) ThrowCreate(std::strerror(errno));
  // Refuses an object of another size; an 800004-byte object opened for a different slot size is
  // rejected.
  if (st.st_size != size) {
    ThrowCreate("size " + std::to_string(st.st_size) + " instead of " + std::to_string(size));
  }
}

}  // namespace

std::string SharedObjectName(std::string_view name) {
  // The name SharedSerif with euid 1000 gives /pelmora2-1000-SharedSerif.
  return "/" + AreaPrefix() + "-" + std::to_string(geteuid()) + "-" + std::string(name);
}

// ---------------------------------------------------------------------------
// TSharedObjectFd

TSharedObjectFd::~TSharedObjectFd() {
  if (FFd >= 0) close(FFd);
}

TSharedObjectFd& TSharedObjectFd::operator=(TSharedObjectFd&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before taking the other's; the other is left at -1, so its
    // destructor does nothing.
    if (FFd >= 0) close(FFd);
    FFd = std::exchange(other.FFd, -1);
  }
  return *this;
}

// ---------------------------------------------------------------------------
// TSharedMapping

TSharedMapping::TSharedMapping(std::string posixName, int32_t size) : FSize(size), FPosixName(std::move(posixName)) {
  for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
    const TStep step = CreateFresh();
    if (step == TStep::Done) return;
    if (step == TStep::Exists && OpenExisting() == TStep::Done) return;
  }
  // Every pass that does not return Done is a retry, so this line is reached only after
  // kMaxOpenAttempts of them.
  ThrowCreate("the name stays busy");
}

TSharedMapping::~TSharedMapping() { Release(); }

TSharedMapping::TStep TSharedMapping::CreateFresh() {
  // O_EXCL makes exactly one concurrent caller the creator; the others get EEXIST and go on to
  // OpenExisting.
  TSharedObjectFd created(shm_open(FPosixName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (created.Get() < 0) {
    if (errno != EEXIST) ThrowCreate(std::strerror(errno));
    return TStep::Exists;
  }
  // Exclusive while the area is prepared: openers wait for the zero fill.
  if (fchmod(created.Get(), 0600) != 0 || !LockWhole(created.Get(), F_WRLCK, true)) {
    const std::string reason = std::strerror(errno);
    shm_unlink(FPosixName.c_str());
    ThrowCreate(reason);
  }
  if (!IsLinked(created.Get())) return TStep::Retry;  // taken for a stale one before we locked it
  // posix_fallocate returns its error instead of setting errno.
  const int error = posix_fallocate(created.Get(), 0, FSize);
  if (error != 0) {
    shm_unlink(FPosixName.c_str());
    ThrowCreate(std::strerror(error));
  }
  FHandle = std::move(created);
  FIsCreator = true;
  if (!Map()) {
    shm_unlink(FPosixName.c_str());
    ThrowMap();
  }
  // Zeroing sets the count to 0 and makes every slot an empty text before other holders can read
  // the area.
  std::memset(FView, 0, static_cast<size_t>(FSize));
  LockWhole(FHandle.Get(), F_RDLCK, true);  // atomic downgrade: now one holder among others
  return TStep::Done;
}

TSharedMapping::TStep TSharedMapping::OpenExisting() {
  TSharedObjectFd existing(shm_open(FPosixName.c_str(), O_RDWR | O_CLOEXEC, 0));
  if (existing.Get() < 0) {
    if (errno == ENOENT) return TStep::Retry;  // its last holder just removed it
    ThrowCreate(std::strerror(errno));
  }
  CheckOwner(existing.Get());
  // The non-waiting exclusive lock succeeds only when no holder has any lock on the object.
  if (LockWhole(existing.Get(), F_WRLCK, false)) {
    // Nobody holds it: left behind by holders that died. Start afresh.
    if (IsLinked(existing.Get())) shm_unlink(FPosixName.c_str());
    return TStep::Retry;
  }
  // This waits while a creator is still preparing the object under its exclusive lock.
  if (!LockWhole(existing.Get(), F_RDLCK, true)) ThrowCreate(std::strerror(errno));
  // The name may have been removed while waiting, leaving this descriptor on an object nobody can
  // open by name, so the loop starts over.
  if (!IsLinked(existing.Get())) return TStep::Retry;
  CheckSize(existing.Get(), FSize);
  FHandle = std::move(existing);
  FIsCreator = false;
  if (!Map()) ThrowMap();
  return TStep::Done;
}

void TSharedMapping::Release() {
  Unmap();
  // A holder whose open failed has no descriptor and nothing to unlock.
  if (FHandle.Get() < 0) return;
  // Only the last holder can turn its shared lock exclusive.
  if (LockWhole(FHandle.Get(), F_WRLCK, false) && IsLinked(FHandle.Get())) shm_unlink(FPosixName.c_str());
  // Assigning an empty descriptor closes the old one, which drops this holder's lock.
  FHandle = TSharedObjectFd();
}

bool TSharedMapping::Map() {
  if (FHandle.Get() < 0) return false;
  // Mapping again returns the existing view.
  if (FView != nullptr) return true;
  // MAP_SHARED makes writes visible to every holder of the object.
  void* view = mmap(nullptr, static_cast<size_t>(FSize), PROT_READ | PROT_WRITE, MAP_SHARED, FHandle.Get(), 0);
  if (view == MAP_FAILED) return false;
  FView = static_cast<uint8_t*>(view);
  return true;
}

void TSharedMapping::Unmap() {
  if (FView == nullptr) return;
  munmap(FView, static_cast<size_t>(FSize));
  FView = nullptr;
}

}  // namespace p2
