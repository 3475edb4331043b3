#pragma once
// The POSIX side of the shared areas: named shared-memory objects, the
// whole-object locks that count their holders, owner checks and mappings.
//
// Every holder keeps a shared lock on the object; the holder that closes and
// can turn its lock exclusive is the last one and removes the name. An object
// left behind by crashed holders (no lock on it) is replaced by a fresh,
// zero-filled one on the next open.

#include <cstdint>
#include <string>
#include <string_view>

namespace p2 {

// "/<prefix>-<uid>-<name>". The prefix is "pelmora2", or the environment
// variable PELMORA2_SHM_PREFIX when it holds a plain name ([A-Za-z0-9_.-], at
// most 64 characters, not starting with a dot).
std::string SharedObjectName(std::string_view name);

// An open file descriptor, closed with its holder.
class TSharedObjectFd {
 public:
  explicit TSharedObjectFd(int fd = -1) : FFd(fd) {}
  ~TSharedObjectFd();
  TSharedObjectFd(const TSharedObjectFd&) = delete;
  TSharedObjectFd& operator=(const TSharedObjectFd&) = delete;
  TSharedObjectFd& operator=(TSharedObjectFd&& other) noexcept;

  int Get() const { return FFd; }

 private:
  int FFd;
};

// One named object of fixed size (mode 0600, owner checked), open and mapped
// whole for as long as this holder lives. Throws std::runtime_error:
// "Failed to create file mapping (%s).", "Failed to map shared memory.".
class TSharedMapping {
 public:
  TSharedMapping(std::string posixName, int32_t size);
  ~TSharedMapping();
  TSharedMapping(const TSharedMapping&) = delete;
  TSharedMapping& operator=(const TSharedMapping&) = delete;

  // Maps the object again after Unmap; false when that fails.
  bool Map();
  void Unmap();
  uint8_t* View() const { return FView; }
  // True when this holder created the object (it did not exist before).
  bool IsCreator() const { return FIsCreator; }

 private:
  enum class TStep { Done, Exists, Retry };
  TStep CreateFresh();
  TStep OpenExisting();
  void Release();

  TSharedObjectFd FHandle;
  uint8_t* FView = nullptr;
  int32_t FSize;
  std::string FPosixName;
  bool FIsCreator = false;
};

}  // namespace p2
