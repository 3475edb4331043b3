/*
 * Tests WriteFileAtomic and ReadFileBytes on real files in a temporary folder. WriteFileAtomic is
 * checked for the mode a new file gets under several umasks and for an existing file keeping its
 * mode across a rewrite. It is also checked that its failures throw std::runtime_error and leave
 * the old file and no temporary behind. ReadFileBytes is checked on files, a named pipe and
 * unreadable paths. The unsyncable-folder test goes through RunUnprivileged, which forks and drops
 * to a fixed non-root user when the suite runs as root, because root could open the read-denied
 * folder anyway.
 */
#include "foundation/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "common/TempDir.h"

namespace p2 {
namespace {

using p2test::TempDir;

// Keeps only the permission and special bits (07777), dropping the file-type bits of st_mode; a
// failing stat is a test failure and leaves the mode 0.
unsigned ModeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(WriteFileAtomic, ANewFileGetsTheModeTheUmaskAllows) {
  struct Case {
    mode_t umask;
    unsigned mode;
  };
  TempDir dir;
  // Remembers the process umask so it can be put back after the loop; the value set here is
  // replaced on the first pass.
  const mode_t previous = ::umask(022);
  // Each expected mode is 0666 with the umask's bits cleared, e.g. 0666 & ~027 = 0640.
  for (const Case& c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}, Case{002, 0664}}) {
    ::umask(c.umask);
    // The decimal digits of the umask give each case a file of its own.
    const fs::path file = dir / ("new" + std::to_string(c.umask) + ".ini");
    WriteFileAtomic(file, "x");
    EXPECT_EQ(ModeOf(file), c.mode) << std::oct << c.umask;
  }
  ::umask(previous);
}

TEST(WriteFileAtomic, AnExistingFileKeepsItsModeAndGetsTheNewBytes) {
  TempDir dir;
  for (unsigned mode : {0600u, 0640u, 0755u}) {
    const fs::path file = dir / ("old" + std::to_string(mode));
    WriteFileAtomic(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    WriteFileAtomic(file, "new");
    EXPECT_EQ(ModeOf(file), mode);
    EXPECT_EQ(ReadFileBytes(file), "new");
  }
  // Only the three mode files may be listed, so a temporary left by any of the six saves would
  // raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);  // no temporary left
}

TEST(WriteFileAtomic, AMissingFolderIsAFailedSave) {
  TempDir dir;
  EXPECT_THROW(WriteFileAtomic(dir / "missing" / "a.ini", "x"), std::runtime_error);
}

// Runs `check` as an ordinary user (root opens any folder) and gives its
// exit code: 0 when it held.
int RunUnprivileged(const std::function<bool()>& check) {
  // Not root: the denial already applies to this process, so the check runs inline.
  if (::geteuid() != 0) return check() ? 0 : 1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group is changed first, since after setuid the process could no longer change it; exit
    // code 3 marks that failure, 2 a throwing check, 1 a false one. _exit skips the exit handlers
    // the forked copy of the test runner would otherwise run.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    try {
      ::_exit(check() ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that did not exit normally, e.g. killed by a signal, gives 4.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

// The folder is synced after the rename; a folder that cannot be opened for
// that (write and search allowed, reading not) is a failed save that keeps
// the old file.
TEST(WriteFileAtomic, AFolderThatCannotBeSyncedFailsTheSaveAndKeepsTheOldFile) {
  const int result = RunUnprivileged([] {
    TempDir dir;
    const fs::path file = dir / "Charas.ini";
    WriteFileAtomic(file, "old");
    // Write and search without read: the rename still works, but opening the folder for the sync
    // does not.
    fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::owner_exec);
    bool failed = false;
    try {
      WriteFileAtomic(file, "new");
    } catch (const std::runtime_error&) {
      failed = true;
    }
    // Read access is given back before listing and before TempDir removes the folder.
    fs::permissions(dir.path(), fs::perms::owner_all);
    const auto entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    return failed && ReadFileBytes(file) == "old" && entries == 1;
  });
  EXPECT_EQ(result, 0);
}

// Files of every size read whole, pipes to their end, and what cannot be read
// is an error naming the file.
TEST(ReadFileBytes, ReadsRegularFilesAndPipesWholeAndFailsClearly) {
  TempDir dir;
  // Sizes cover empty, one byte and both sides of 65536.
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200000}}) {
    std::string bytes(size, '\0');
    // A varying byte pattern, nul included, so a misplaced or dropped chunk shows as a mismatch.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 5);
    const fs::path file = dir.path() / ("f" + std::to_string(size));
    WriteFileAtomic(file, bytes);
    EXPECT_EQ(ReadFileBytes(file), bytes) << size;
  }

  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string piped(300000, 'p');
  // Opening a FIFO for writing blocks until ReadFileBytes opens it for reading, so the writer
  // needs its own thread; its close is the end the reader must reach.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    for (size_t done = 0; fd >= 0 && done < piped.size();) {
      const ssize_t n = ::write(fd, piped.data() + done, piped.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (fd >= 0) ::close(fd);
  });
  EXPECT_EQ(ReadFileBytes(fifo), piped);
  writer.join();

  // A missing path and a directory must both throw with the path in the message.
  for (const fs::path& bad : {dir.path() / "missing", fs::path(dir.path())}) {
    try {
      ReadFileBytes(bad);
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(PathToUtf8(bad)), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace p2
