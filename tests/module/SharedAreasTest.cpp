/*
 * Tests the helpers that place text and a count in an area's raw bytes, and the
 * OpenSharedAreas/CloseSharedAreas pair that sets and clears the ten global area pointers. A slot
 * holds UTF-16 text cut short enough to keep one zero end unit. The leading count is clamped to
 * 0..max on both read and write. Opening is all or nothing: each test's scope counts the objects
 * left under its prefix to show which areas are still held.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "common/SharedAreaTestScope.h"
#include "module/SharedMemoryManager.h"
#include "module/SharedMemorySlots.h"

namespace p2 {
namespace {

// Keeps the globals in the same order as SharedAreaNames, which the name comparison below depends
// on.
std::array<TSharedMemoryManager*, 10> Globals() {
  return {GSharedSerif,       GSharedDress,        GSharedFace,    GSharedTalk,        GSharedLipSyncTalk,
          GSharedLipSyncSong, GSharedEyeSyncBlink, GSharedPSDDraw, GSharedFacePSDDraw, GSharedSong};
}

TEST(SharedMemorySlots, TextsAreCutAndEndedInTheirSlot) {
  const struct {
    std::u16string text;
    int32_t maxLen;
    std::u16string read;
  } cases[] = {{u"", 4, u""}, {u"ab", 4, u"ab"}, {u"abc", 4, u"abc"}, {u"abcd", 4, u"abc"}, {u"せりふ", 2, u"せ"}};
  for (const auto& c : cases) {
    std::array<uint8_t, 16> slot;
    // The 0xFF fill shows exactly which bytes were written. maxLen counts the end unit, so "abcd"
    // with 4 keeps "abc" and "せりふ" with 2 keeps one unit.
    slot.fill(0xFF);
    WriteSlotText(slot.data(), c.maxLen, c.text);
    EXPECT_EQ(ReadSlotText(slot.data(), c.maxLen), c.read);
    const size_t end = c.read.size() * 2;
    EXPECT_EQ(slot[end], 0);
    EXPECT_EQ(slot[end + 1], 0);
    EXPECT_EQ(slot[end + 2], 0xFF) << "nothing written past the end unit";
  }
  // A slot another program filled without an end unit reads as its whole length.
  const char16_t full[] = {u'x', u'y', u'z'};
  EXPECT_EQ(ReadSlotText(reinterpret_cast<const uint8_t*>(full), 3), u"xyz");
  // A null slot reads as empty.
  EXPECT_EQ(ReadSlotText(nullptr, 3), u"");
}

TEST(SharedMemorySlots, CountIsClampedBothWays) {
  std::array<uint8_t, 4> area{};
  // 5 is kept, -3 becomes 0, and 11 is held to the maximum 10, both when read and when stored.
  for (const auto& [written, read] : {std::pair{5, 5}, {-3, 0}, {11, 10}}) {
    std::memcpy(area.data(), &written, 4);
    EXPECT_EQ(ReadSlotCount(area.data(), 10), read);
    WriteSlotCount(area.data(), 10, written);
    int32_t stored = -1;
    std::memcpy(&stored, area.data(), 4);
    EXPECT_EQ(stored, read);
  }
  // 4 count bytes + 100 slots × 4000 units × 2 bytes = 800004; slot 3 starts after the count and
  // three 8000-byte slots.
  EXPECT_EQ(SlotAreaSize(100, 4000), 800004);
  EXPECT_EQ(SlotOffset(4000, 3), 4u + 3 * 8000);
}

TEST(SharedAreas, OpenedTogetherOnceAndClosedWithTheirNames) {
  p2test::TSharedAreaTestScope scope;
  ASSERT_TRUE(OpenSharedAreas());
  const auto opened = Globals();
  for (size_t i = 0; i < opened.size(); ++i) {
    ASSERT_NE(opened[i], nullptr) << i;
    EXPECT_EQ(opened[i]->Shared().Name(), SharedAreaNames()[i]);
  }
  // Each open area leaves one named object under the scope's prefix.
  EXPECT_EQ(scope.CountLeftovers(), 10);
  ASSERT_TRUE(OpenSharedAreas());
  EXPECT_EQ(Globals(), opened) << "opening twice keeps the first set";
  CloseSharedAreas();
  for (TSharedMemoryManager* area : Globals()) EXPECT_EQ(area, nullptr);
  EXPECT_EQ(scope.CountLeftovers(), 0);
  CloseSharedAreas();  // closing again is harmless
}

TEST(SharedAreas, OneAreaFailingClosesTheOthers) {
  p2test::TSharedAreaTestScope scope;
  // A foreign object under the fifth name: refused.
  const std::string posix = TSharedMemoryBase::PosixName(SharedAreaNames()[4]);
  // fchmod sets the 0644 mode exactly, whatever the umask. The library refuses that mode, so
  // opening stops at this name.
  const int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  fchmod(fd, 0644);
  close(fd);
  EXPECT_FALSE(OpenSharedAreas());
  for (TSharedMemoryManager* area : Globals()) EXPECT_EQ(area, nullptr);
  EXPECT_EQ(scope.CountLeftovers(), 1) << "only the foreign object is left";
  shm_unlink(posix.c_str());
  // Once the foreign object is unlinked, opening succeeds again.
  ASSERT_TRUE(OpenSharedAreas());
  CloseSharedAreas();
}

TEST(SharedAreas, AreasLeftOpenAreClosedWhenTheProcessEnds) {
  p2test::TSharedAreaTestScope scope;
  const pid_t pid = fork();
  if (pid == 0) {
    std::exit(OpenSharedAreas() ? 0 : 1);  // exit, not _exit: the library's owners go with the process
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child exited with its areas open, and they were released then, so no object remains.
  EXPECT_EQ(scope.CountLeftovers(), 0);
}

}  // namespace
}  // namespace p2
