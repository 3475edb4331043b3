// A received text whose speaker and line are each half a megabyte: analysed
// in memory in proportion to the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/HeapUse.h"
#include "common/TempDir.h"
#include "common/WaveBytes.h"
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/FileUtils.h"

namespace p2 {
namespace {

namespace fs = std::filesystem;

// The text, its copy in the project folder, its decoding, the speaker and the
// line cut from it, and the card and cast member made of them.
constexpr size_t kPeakPerTextByte = 16;

TEST(LongLines, ASpeakerAndLineOfHalfAMegabyteEachAreAnalysedInProportion) {
  p2test::TempDir dir;
  const fs::path watched = dir / "watched";
  fs::create_directories(watched);
  std::string text(size_t{1} << 19, 'a');
  text += "＞";
  text += std::string(size_t{1} << 19, 'x');
  WriteFileAtomic(watched / "long.txt", text);
  WriteFileAtomic(watched / "long.wav", p2test::SilentWaveBytes(1.0));
  TSerifSceneMsgList msgs;
  TSerifCharaList cast;
  TSerifConfigItem config;
  TSerifAnalyzer analyzer([] { return TDateParts{2026, 12, 14, 9, 0, 0, 0}; });
  const std::vector<std::string> names{PathToUtf8(watched / "long.txt"), PathToUtf8(watched / "long.wav")};
  int errLine = 2;
  const p2test::THeapUse use = p2test::MeasureHeapUse(
      [&] { ASSERT_TRUE(analyzer.Execute(msgs, cast, PathToUtf8(dir / "project"), names, config, errLine)); });
  EXPECT_LT(use.PeakBytes, kPeakPerTextByte * text.size());
  ASSERT_EQ(msgs.Count(), 1);
  EXPECT_EQ(msgs[0]->Voice.size(), size_t{1} << 19);
}

}  // namespace
}  // namespace p2
