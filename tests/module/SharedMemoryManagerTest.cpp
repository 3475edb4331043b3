/*
 * Tests the POSIX shared-memory areas. TSharedMemoryBase derives an object name and maps it.
 * TSharedMemoryStringList lays the object out as a 4-byte count followed by fixed UTF-16 slots.
 * TSharedMemoryManager reads and writes text, numbers and lines per layer and exposes its list
 * through Shared(). The first holder creates the object with mode 0600 and zero-fills it, later
 * holders map it as found, and once the last holder closes the name is gone. Objects of a foreign
 * mode or size are refused with an exception.
 */
#include "module/SharedMemoryManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "common/CommaLocale.h"
#include "common/SharedAreaTestScope.h"

namespace p2 {
namespace {

class SharedMemoryTest : public ::testing::Test {
 protected:
  // An object under the scope's prefix made by hand, as another program might leave it.
  void MakeRawObject(const std::string& name, mode_t mode, off_t size, char fill) {
    const std::string posix = TSharedMemoryBase::PosixName(name);
    const int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0);
    // shm_open's mode is reduced by the umask, so fchmod is needed to get exactly the requested
    // mode.
    fchmod(fd, mode);
    ASSERT_EQ(ftruncate(fd, size), 0);
    if (size > 0) {
      const auto bytes = static_cast<size_t>(size);
      void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      std::memset(view, fill, bytes);
      munmap(view, bytes);
    }
    close(fd);
  }

  p2test::TSharedAreaTestScope scope_;
};

// Returns the exception text from building a list, or an empty string if construction succeeds;
// the list is destroyed at once.
std::string CreateError(const std::string& name, int32_t lines, int32_t len) {
  try {
    TSharedMemoryStringList list(name, lines, len);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST_F(SharedMemoryTest, NameCarriesPrefixUserAndLocalName) {
  // The name is "/" + prefix + "-" + effective user id + "-" + the part after "Local\\".
  EXPECT_EQ(TSharedMemoryBase::PosixName("Local\\ShareTalk"),
            "/" + scope_.Prefix() + "-" + std::to_string(geteuid()) + "-ShareTalk");
  setenv("PELMORA2_SHM_PREFIX", "bad/prefix", 1);
  // A prefix containing '/' is ignored in favour of "pelmora2".
  EXPECT_EQ(TSharedMemoryBase::PosixName("Local\\ShareTalk"), "/pelmora2-" + std::to_string(geteuid()) + "-ShareTalk");
  // Restores the scope's prefix so the scope's cleanup still finds this test's objects.
  setenv("PELMORA2_SHM_PREFIX", scope_.Prefix().c_str(), 1);
}

TEST_F(SharedMemoryTest, LayoutIsCountThenFixedSlotsOfUtf16) {
  TSharedMemoryStringList list("Local\\Layout", 100, 4000);
  EXPECT_EQ(list.Size(), 800004);
  EXPECT_TRUE(list.IsOwner());
  EXPECT_TRUE(list.IsOpened());
  EXPECT_EQ(list.GetCount(), 0);
  list.SetString(3, u"ab");
  ASSERT_TRUE(list.Add(u"x"));

  const int fd = shm_open(TSharedMemoryBase::PosixName("Local\\Layout").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat st {};
  fstat(fd, &st);
  // The object is created with mode 0600 regardless of the umask.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 800004);
  auto* bytes = static_cast<const uint8_t*>(mmap(nullptr, 800004, PROT_READ, MAP_SHARED, fd, 0));
  close(fd);
  // Add stored "x" in slot 0 and raised the count to 1; SetString on slot 3 left the count alone.
  // The count bytes are compared in little-endian order.
  const uint8_t count[] = {1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, count, 4), 0);
  const uint8_t slot0[] = {'x', 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes + 4, slot0, 4), 0);
  const uint8_t slot3[] = {'a', 0, 'b', 0, 0, 0};
  // Slot 3 begins at 4 + 3 × 8000 bytes and holds "ab" as UTF-16 followed by a zero unit.
  EXPECT_EQ(std::memcmp(bytes + 4 + 3 * 8000, slot3, 6), 0);
  munmap(const_cast<uint8_t*>(bytes), 800004);
}

TEST_F(SharedMemoryTest, InvalidParametersAreRefused) {
  const struct {
    std::string name;
    int32_t lines, len;
  } cases[] = {{"", 10, 10},
               {"Local\\", 10, 10},
               {"Local\\a/b", 10, 10},
               {"Local\\a\\b", 10, 10},
               {"Local\\Huge", 100000, 100000}};
  // An empty name, nothing after the prefix, '/' or a second backslash in the name, and 100000 ×
  // 100000 slots all give the same message.
  for (const auto& c : cases) {
    EXPECT_EQ(CreateError(c.name, c.lines, c.len), "Invalid shared memory parameters.") << c.name;
  }
  // A base area of size 0 is refused as well.
  EXPECT_THROW(TSharedMemoryBase("Local\\Zero", 0), std::runtime_error);
}

TEST_F(SharedMemoryTest, LinesAndLengthHaveMinimums) {
  // 0 lines and length 0 are raised to 1 line of 2 units: 4 + 1 × 2 × 2 = 8 bytes. A 2-unit slot
  // holds one unit of text plus its end.
  TSharedMemoryStringList list("Local\\Small", 0, 0);
  EXPECT_EQ(list.MaxLines(), 1);
  EXPECT_EQ(list.MaxLen(), 2);
  EXPECT_EQ(list.Size(), 8);
  list.SetString(0, u"abc");
  EXPECT_EQ(list.GetString(0), u"a");
}

TEST_F(SharedMemoryTest, SecondOpenerSeesContentsAndOnlyCreatorZeroFills) {
  // Only the creator zero-fills. The second and third openers map the existing bytes and see the
  // text.
  auto first = std::make_unique<TSharedMemoryManager>("Local\\Two", 100, 4000);
  first->SetText(5, u"せりふ");
  TSharedMemoryManager second("Local\\Two", 100, 4000);
  EXPECT_TRUE(first->Shared().IsOwner());
  EXPECT_FALSE(second.Shared().IsOwner());
  EXPECT_EQ(second.GetText(5), u"せりふ");
  first.reset();  // the area lives on while the second holds it
  TSharedMemoryManager third("Local\\Two", 100, 4000);
  EXPECT_FALSE(third.Shared().IsOwner());
  EXPECT_EQ(third.GetText(5), u"せりふ");
}

TEST_F(SharedMemoryTest, LastHolderRemovesTheNameAndANewOpenerSeesZeros) {
  {
    // Two holders share the area; once both go out of scope the name is removed.
    TSharedMemoryManager a("Local\\Life", 100, 4000);
    TSharedMemoryManager b("Local\\Life", 100, 4000);
    a.SetText(7, u"old");
    a.Shared().SetCount(9);
  }
  EXPECT_EQ(scope_.CountLeftovers(), 0);
  TSharedMemoryManager fresh("Local\\Life", 100, 4000);
  EXPECT_TRUE(fresh.Shared().IsOwner());
  EXPECT_EQ(fresh.GetText(7), u"");
  EXPECT_EQ(fresh.Shared().GetCount(), 0);
}

TEST_F(SharedMemoryTest, ObjectLeftByDeadHoldersIsReplacedByZeros) {
  // 164 = 4 + 10 × 8 × 2, the exact size of a 10 × 8 list, with mode 0600. The list becomes its
  // owner and the 'z' bytes read as zeros.
  MakeRawObject("Local\\Stale", 0600, 4 + 10 * 8 * 2, 'z');
  TSharedMemoryStringList list("Local\\Stale", 10, 8);
  EXPECT_TRUE(list.IsOwner());
  EXPECT_EQ(list.GetString(0), u"");
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(SharedMemoryTest, ForeignModeOrSizeIsAnError) {
  MakeRawObject("Local\\Mode", 0644, 4 + 10 * 8 * 2, 0);
  // Mode 0644 is refused before mapping.
  EXPECT_EQ(CreateError("Local\\Mode", 10, 8), "Failed to create file mapping (access mode is not 0600).");
  // A held object of the wrong size: refused instead of mapped past its end.
  TSharedMemoryStringList holder("Local\\Size", 10, 8);
  // The held object has 4 + 10 × 8 × 2 = 164 bytes; 20 lines would need 4 + 20 × 8 × 2 = 324.
  EXPECT_EQ(CreateError("Local\\Size", 20, 8), "Failed to create file mapping (size 164 instead of 324).");
}

TEST_F(SharedMemoryTest, ProcessesShareTheAreaWhileEitherHoldsIt) {
  auto parent = std::make_unique<TSharedMemoryManager>("Local\\Proc", 100, 4000);
  parent->SetText(3, u"from parent");
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // The exit code reports to the parent: 1 if the child became owner or missed the parent's
    // text, 2 if the pipe handshake failed. The child keeps the area open until the parent writes
    // back.
    int code = 0;
    {
      TSharedMemoryManager child("Local\\Proc", 100, 4000);
      if (child.Shared().IsOwner() || child.GetText(3) != u"from parent") code = 1;
      child.SetText(4, u"from child");
      char c = 0;
      if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) code = 2;
    }
    _exit(code);
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(parent->GetText(4), u"from child");
  parent.reset();  // the child still holds it
  // Opened while only the child holds the area, so this holder is not owner and sees the child's
  // text.
  TSharedMemoryManager again("Local\\Proc", 100, 4000);
  EXPECT_FALSE(again.Shared().IsOwner());
  EXPECT_EQ(again.GetText(4), u"from child");
  // Lets the child continue, so it drops its hold and exits.
  ASSERT_EQ(write(toChild[1], &c, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(SharedMemoryTest, NoRoomForTheAreaIsAnErrorNotACrash) {
  // A file-size limit makes reserving the area's memory fail as a full /dev/shm would.
  const pid_t pid = fork();
  if (pid == 0) {
    // Ignoring SIGXFSZ turns growth past the limit into an error instead of killing the child. The
    // 4096-byte limit is below the 800004 bytes needed.
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = CreateError("Local\\Full", 100, 4000);
    // After the failure the half-made object must already be unlinked.
    const bool removed = shm_open(TSharedMemoryBase::PosixName("Local\\Full").c_str(), O_RDONLY, 0) < 0;
    _exit(error == "Failed to create file mapping (File too large)." && removed ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SharedMemoryTest, LayersOutsideTheRangeReadEmptyAndAreNotWritten) {
  TSharedMemoryManager area("Local\\Range", 100, 4000);
  // Layers -1, 100 and 1000 fall outside 0..99. Writes to them are dropped, reads give empty text
  // and 0, and the count stays 0.
  for (int32_t layer : {-1, 100, 1000}) {
    area.SetText(layer, u"x");
    EXPECT_EQ(area.GetText(layer), u"");
    EXPECT_EQ(area.GetInt(layer), 0);
  }
  for (int32_t layer = 0; layer < 100; ++layer) EXPECT_EQ(area.GetText(layer), u"") << layer;
  EXPECT_EQ(area.Shared().GetCount(), 0);
}

TEST_F(SharedMemoryTest, LongTextIsCutTo3999Units) {
  TSharedMemoryManager area("Local\\Long", 100, 4000);
  // 5000 units are cut to 3999 so the end unit fits in 4000. Slot 3 is untouched, and writing
  // empty text clears slot 2.
  area.SetText(2, std::u16string(5000, u'あ'));
  EXPECT_EQ(area.GetText(2), std::u16string(3999, u'あ'));
  EXPECT_EQ(area.GetText(3), u"");
  area.SetText(2, u"");
  EXPECT_EQ(area.GetText(2), u"");
}

TEST_F(SharedMemoryTest, AddStopsAtMaxLinesAndIndexOfIgnoresAsciiCase) {
  TSharedMemoryStringList list("Local\\Add", 3, 10);
  // Add fails once the count reaches the 3 lines. IndexOf folds only ASCII letters, so "two" finds
  // "Two" but "ä" does not match "Ä".
  EXPECT_TRUE(list.Add(u"One"));
  EXPECT_TRUE(list.Add(u"Two"));
  EXPECT_TRUE(list.Add(u"Ä"));
  EXPECT_FALSE(list.Add(u"Four"));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.IndexOf(u"two"), 1);
  EXPECT_EQ(list.IndexOf(u"ä"), -1);
  EXPECT_EQ(list.IndexOf(u"Four"), -1);
}

TEST_F(SharedMemoryTest, CountWrittenByOthersIsClamped) {
  TSharedMemoryStringList list("Local\\Count", 5, 10);
  const int fd = shm_open(TSharedMemoryBase::PosixName("Local\\Count").c_str(), O_RDWR, 0);
  auto* raw = static_cast<int32_t*>(mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  close(fd);
  const struct { int32_t raw, count; } cases[] = {{-7, 0}, {1000000, 5}, {3, 3}};
  for (const auto& c : cases) {
    *raw = c.raw;
    EXPECT_EQ(list.GetCount(), c.count) << c.raw;
    EXPECT_EQ(list.IndexOf(u"nothing"), -1);
  }
  *raw = 1000000;
  // A count at the maximum makes Add refuse.
  EXPECT_FALSE(list.Add(u"x"));
  munmap(raw, 4);
}

TEST_F(SharedMemoryTest, NumbersAreInvariantWhateverTheLocale) {
  TSharedMemoryManager area("Local\\Num", 100, 4000);
  p2test::CommaLocale comma;
  // Under a locale whose decimal separator is a comma, numbers are still written with '.' and
  // parsed back. Text that is not a number reads as 0.
  ASSERT_TRUE(comma.Active());
  area.SetFloat(1, 0.1);
  EXPECT_EQ(area.GetText(1), u"0.1");
  EXPECT_DOUBLE_EQ(area.GetFloat(1), 0.1);
  area.SetFloat(1, 1.0 / 3.0);
  EXPECT_EQ(area.GetText(1), u"0.333333333333333");
  area.SetText(2, u"abc");
  EXPECT_EQ(area.GetInt(2), 0);
  EXPECT_EQ(area.GetFloat(2), 0.0);
  area.SetInt(2, -42);
  EXPECT_EQ(area.GetText(2), u"-42");
  EXPECT_EQ(area.GetInt(2), -42);
}

TEST_F(SharedMemoryTest, LinesAreJoinedWithCrLf) {
  TSharedMemoryManager area("Local\\Lines", 100, 4000);
  // Lines are joined with CR LF and split again on read; an empty slot gives no lines.
  area.SetLines(0, {"a", "b"});
  EXPECT_EQ(area.GetText(0), u"a\r\nb");
  EXPECT_EQ(area.GetLines(0), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(area.GetLines(1).empty());
}

TEST_F(SharedMemoryTest, TenAreasOpenInOrderAndCloseCleanly) {
  ASSERT_TRUE(OpenSharedAreas());
  ASSERT_NE(GSharedSong, nullptr);
  EXPECT_EQ(SharedAreaNames().size(), 10u);
  EXPECT_EQ(SharedAreaNames()[3], "Local\\ShareTalk");
  EXPECT_EQ(GSharedTalk->MaxCount(), 100);
  EXPECT_EQ(GSharedSerif->Shared().Size(), 800004);
  // One object exists per area while all ten are open.
  EXPECT_EQ(scope_.CountLeftovers(), 10);
  CloseSharedAreas();
  EXPECT_EQ(GSharedSerif, nullptr);
  EXPECT_EQ(scope_.CountLeftovers(), 0);
}

TEST_F(SharedMemoryTest, OpeningFailureLeavesNoAreaOpen) {
  // The face area is third in the opening order. Its failure leaves the two areas opened before it
  // closed, with their globals back to null.
  MakeRawObject("Local\\SharedFace", 0644, 800004, 0);  // third area cannot be taken
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OpenSharedAreas());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to create file mapping"), std::string::npos);
  EXPECT_EQ(GSharedSerif, nullptr);
  EXPECT_EQ(GSharedDress, nullptr);
}

}  // namespace
}  // namespace p2
