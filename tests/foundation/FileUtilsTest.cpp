#include "foundation/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "common/TempDir.h"

namespace p2 {
namespace {

using p2test::TempDir;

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
  const mode_t previous = ::umask(022);
  for (const Case& c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}, Case{002, 0664}}) {
    ::umask(c.umask);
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
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);  // no temporary left
}

TEST(WriteFileAtomic, AMissingFolderIsAFailedSave) {
  TempDir dir;
  EXPECT_THROW(WriteFileAtomic(dir / "missing" / "a.ini", "x"), std::runtime_error);
}

// Runs `check` as an ordinary user (root opens any folder) and gives its
// exit code: 0 when it held.
int RunUnprivileged(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check() ? 0 : 1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    try {
      ::_exit(check() ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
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
    fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::owner_exec);
    bool failed = false;
    try {
      WriteFileAtomic(file, "new");
    } catch (const std::runtime_error&) {
      failed = true;
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    const auto entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    return failed && ReadFileBytes(file) == "old" && entries == 1;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace p2
