#include "foundation/PageCommit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace p2;

namespace {

// Committing pages must never change what they hold or touch memory outside
// the range, whatever its alignment and length.
TEST(PageCommit, RangesKeepTheirBytes) {
  constexpr size_t kBytes = 1 << 20;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kBytes]);
  for (size_t i = 0; i < kBytes; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
  const std::pair<size_t, size_t> ranges[] = {{0, kBytes}, {1, kBytes - 1}, {4095, 65537},
                                              {100, 10},   {0, 0},          {12345, 300000}};
  for (const auto& [offset, length] : ranges) {
    CommitPagesForWriting(block.get() + offset, length);
    for (size_t i = 0; i < kBytes; ++i) ASSERT_EQ(block[i], static_cast<uint8_t>(i * 7 + 3)) << offset << "+" << length;
  }
  CommitPagesForWriting(nullptr, kBytes);

  // Fresh memory committed and then filled reads back what was written.
  std::vector<uint32_t> fresh;
  fresh.reserve(kBytes / 4);
  CommitPagesForWriting(fresh.data(), kBytes);
  fresh.resize(kBytes / 4, 0xDEADBEEF);
  EXPECT_EQ(fresh.front(), 0xDEADBEEFu);
  EXPECT_EQ(fresh.back(), 0xDEADBEEFu);
}

}  // namespace
