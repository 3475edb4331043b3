#include "foundation/FileUtils.h"

#include "foundation/PageCommit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "foundation/StringUtils.h"

namespace p2 {

namespace {

[[noreturn]] void WriteFailed(const fs::path& file, int error) {
  ThrowFileError("ファイルを書き込めません", file, error);
}

// A file that is closed on every way out of scope.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  int Release() { return std::exchange(Fd, -1); }
};

// The room a file's bytes need: its size plus one byte in which a read sees
// the end; a pipe or an unknown size starts small and grows.
size_t FirstRoomFor(int fd) {
  struct stat info {};
  constexpr off_t kLargest = off_t{1} << 31;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < kLargest) return size_t(info.st_size) + 1;
  return 65536;
}

// Creates ".<name>.<random>" beside the target with the mode open(2) gives a
// new file (0666 less the umask), so the umask and default ACLs apply.
int CreateTempBeside(const fs::path& folder, const fs::path& file, std::string& tempPath) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[pick(random)];
    tempPath = PathToUtf8(folder / ("." + PathToUtf8(file.filename()) + "." + suffix));
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : ENOSPC, std::generic_category());
    done += static_cast<size_t>(n);
  }
}

// Makes the rename itself durable. Filesystems that cannot sync a folder
// say so with EINVAL; anything else is a failed save.
bool SyncFolder(int folderFd) { return ::fsync(folderFd) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

std::string FileErrorText(std::string_view whatFailed, const fs::path& file, std::string_view detail) {
  std::string text = std::string(whatFailed) + ": " + PathToUtf8(file);
  if (!detail.empty()) text += " (" + std::string(detail) + ")";
  return text;
}

TFileError::TFileError(std::string_view whatFailed, fs::path file, std::string reason)
    : std::runtime_error(FileErrorText(whatFailed, file, reason)), FFile(std::move(file)), FReason(std::move(reason)) {}

void ThrowFileError(std::string_view whatFailed, const fs::path& file, int error) {
  throw TFileError(whatFailed, file, std::strerror(error));
}

namespace {

std::string ReadOpenFile(int fd, const fs::path& file) {
  std::string bytes;
  const size_t room = FirstRoomFor(fd);
  ReserveCommitted(bytes, room);
  bytes.resize(room);
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowFileError("ファイルを読み込めません", file, errno);
    used += size_t(got);
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace

std::string ReadFileBytes(const fs::path& file) {
  TFd fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (fd.Fd < 0) ThrowFileError("ファイルを読み込めません", file, errno);
  return ReadOpenFile(fd.Fd, file);
}

std::optional<std::string> ReadFileBytesIfAny(const fs::path& file) {
  TFd fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  // Missing, or a folder on the way is a file: there is no such file.
  if (fd.Fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
  if (fd.Fd < 0) ThrowFileError("ファイルを読み込めません", file, errno);
  return ReadOpenFile(fd.Fd, file);
}

void WriteFileAtomic(const fs::path& file, std::string_view bytes) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // The folder is opened first: a save whose rename could not be made
  // durable fails before the old file is touched.
  TFd folderFd{::open(PathToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folderFd.Fd < 0) WriteFailed(file, errno);
  std::string tempPath;
  TFd fd{CreateTempBeside(folder, file, tempPath)};
  if (fd.Fd < 0) WriteFailed(file, errno);
  try {
    WriteAll(fd.Fd, bytes);
    // A file written anew keeps the mode it had (best effort: some
    // filesystems keep no modes).
    struct stat old {};
    if (::stat(PathToUtf8(file).c_str(), &old) == 0) ::fchmod(fd.Fd, old.st_mode & 07777);
    if (::fsync(fd.Fd) != 0 || ::close(fd.Release()) != 0) throw std::system_error(errno, std::generic_category());
    if (::rename(tempPath.c_str(), PathToUtf8(file).c_str()) != 0)
      throw std::system_error(errno, std::generic_category());
  } catch (const std::system_error& error) {
    ::unlink(tempPath.c_str());
    WriteFailed(file, error.code().value());
  }
  if (!SyncFolder(folderFd.Fd)) WriteFailed(file, errno);
}

void SaveLinesUtf8(const fs::path& file, const std::vector<std::string>& lines, bool withBom) {
  WriteFileAtomic(file, (withBom ? kUtf8Bom : std::string()) + JoinLinesCrLf(lines));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace p2
