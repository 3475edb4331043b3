// The caption input plug-in, loaded by the stand-in editor, when what it calls
// fails with something that is no standard exception, or when memory runs out
// even for its report: every entry stops the failure and gives its neutral
// result, and the editor goes on. Its own program, because it replaces the
// global operator new, which the loaded plug-in uses too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "host/InputDriver.h"

namespace {

// What a library written elsewhere may throw.
struct TForeignFault {
  int Code = 42;
};

std::atomic<long> gAllocationsLeft{-1};   // before one fails; negative: none fails
std::atomic<bool> gKeepFailing{false};    // every later one fails too
std::atomic<bool> gStandardFault{false};  // std::bad_alloc rather than a foreign fault
std::atomic<bool> gFailed{false};

}  // namespace

// The replacements pair malloc with free themselves; an optimised build cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  const long left = gAllocationsLeft.load();
  if (left == 0) {
    if (!gKeepFailing) gAllocationsLeft = -1;
    gFailed = true;
    if (gStandardFault) throw std::bad_alloc();
    throw TForeignFault{};
  }
  if (left > 0) gAllocationsLeft = left - 1;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace p2 {
namespace {

const std::string kPlugin = P2_BINARY_DIR "/lyric_input/Pelmora2_LyricTelop.so";
constexpr int32_t kFrameBytes = 1920 * 1080 * 4;

struct TFault {
  const char* Name;
  bool KeepFailing;
  bool Standard;
};

const TFault kFaults[] = {
    {"one foreign fault", false, false},
    {"foreign faults from then on", true, false},
    {"out of memory from then on", true, true},
};

// Allocation fails as `fault` says after `allocations` more succeeded, until
// this goes; whether one failed is kept.
class TFailingAllocation {
 public:
  TFailingAllocation(const TFault& fault, long allocations) {
    gKeepFailing = fault.KeepFailing;
    gStandardFault = fault.Standard;
    gFailed = false;
    gAllocationsLeft = allocations;
  }
  ~TFailingAllocation() { gAllocationsLeft = -1; }
  TFailingAllocation(const TFailingAllocation&) = delete;
  TFailingAllocation& operator=(const TFailingAllocation&) = delete;
  static bool Failed() { return gFailed; }
};

// The allocation counts tried: each of the first few, then spread wider.
long NextCount(long allocations) { return allocations < 16 ? allocations + 1 : allocations * 3 / 2; }

class LyricTelopFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Input.Load(kPlugin, &error)) << error;
    Table = Input.Table();
    const std::filesystem::path file = Dir / "song.lyrictelop";
    WriteFileAtomic(file, "[Base]\r\nLyric=あいう\r\n");
    Path = Utf8ToUtf16(PathToUtf8(file));
  }
  void TearDown() override { Input.Unload(); }

  TInputHandle Open() const { return Table->func_open(Path.c_str()); }

  TInputDriver Input;
  TInputPluginTable* Table = nullptr;
  p2test::TempDir Dir;
  std::u16string Path;
};

TEST_F(LyricTelopFaults, AnOpeningThatFailsAnywhereGivesNoHandleOrAWorkingOne) {
  std::vector<uint8_t> frame(kFrameBytes);
  for (const TFault& fault : kFaults) {
    SCOPED_TRACE(fault.Name);
    for (long allocations = 0;; allocations = NextCount(allocations)) {
      SCOPED_TRACE(allocations);
      TInputHandle handle = nullptr;
      bool failed = false;
      {
        TFailingAllocation failing(fault, allocations);
        handle = Open();
        failed = TFailingAllocation::Failed();
      }
      // A failure the reading got over may leave a document to show.
      if (handle) {
        EXPECT_EQ(Table->func_read_video(handle, 0, frame.data()), kFrameBytes);
        EXPECT_EQ(Table->func_close(handle), P2_BOOL32_TRUE);
      }
      if (!failed) {
        EXPECT_NE(handle, nullptr);
        break;
      }
    }
  }
}

TEST_F(LyricTelopFaults, AFrameThatFailsAnywhereReadsNothingAndTheNextReadsWhole) {
  std::vector<uint8_t> frame(kFrameBytes);
  for (const TFault& fault : kFaults) {
    SCOPED_TRACE(fault.Name);
    for (long allocations = 0;; allocations = NextCount(allocations)) {
      SCOPED_TRACE(allocations);
      TInputHandle handle = Open();
      ASSERT_NE(handle, nullptr);
      int32_t bytes = -1;
      bool failed = false;
      {
        TFailingAllocation failing(fault, allocations);
        bytes = Table->func_read_video(handle, 15, frame.data());
        failed = TFailingAllocation::Failed();
      }
      if (failed) {
        EXPECT_TRUE(bytes == 0 || bytes == kFrameBytes) << bytes;
      }
      EXPECT_EQ(Table->func_read_video(handle, 15, frame.data()), kFrameBytes);
      EXPECT_EQ(Table->func_close(handle), P2_BOOL32_TRUE);
      if (!failed) {
        EXPECT_EQ(bytes, kFrameBytes);
        break;
      }
    }
  }
}

// Nothing can be allocated at all: each entry still answers, with its neutral
// result where it needed memory.
TEST_F(LyricTelopFaults, EveryEntryAnswersWhileNothingCanBeAllocated) {
  std::vector<uint8_t> frame(kFrameBytes);
  for (const TFault& fault : kFaults) {
    if (!fault.KeepFailing) continue;
    SCOPED_TRACE(fault.Name);
    TInputHandle handle = Open();
    ASSERT_NE(handle, nullptr);
    TInputPluginInfo info{};
    P2Bool32 infoGot = 0, configShown = 0, closed = 0;
    int32_t videoBytes = -1, audioSamples = -1;
    TInputHandle opened = nullptr;
    {
      TFailingAllocation failing(fault, 0);
      opened = Open();
      infoGot = Table->func_info_get(handle, &info);
      videoBytes = Table->func_read_video(handle, 0, frame.data());
      audioSamples = Table->func_read_audio(handle, 0, 100, frame.data());
      configShown = Table->func_config(nullptr, nullptr);
      closed = Table->func_close(handle);
    }
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(infoGot, P2_BOOL32_TRUE);
    EXPECT_EQ(info.n, 6);
    EXPECT_EQ(videoBytes, 0);
    EXPECT_EQ(audioSamples, 0);
    EXPECT_EQ(configShown, P2_BOOL32_TRUE);
    EXPECT_EQ(closed, P2_BOOL32_TRUE);
  }
}

}  // namespace
}  // namespace p2
