// A caption document and an alias file whose one value is a megabyte long:
// read in memory in proportion to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/HeapUse.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "music/AliasList.h"
#include "music/MusicLyricTelop.h"

namespace p2 {
namespace {

// Peak heap while reading must stay below 16 times the file size; a file of about 1 MiB may
// therefore peak at about 16 MiB.
constexpr size_t kPeakPerFileByte = 16;
constexpr size_t kLongField = size_t{1} << 20;

TEST(LongFields, ACaptionDocumentWithAMegabyteLyricIsReadInProportion) {
  p2test::TempDir dir;
  TMusicLyricTelop written;
  written.Filename = PathToUtf8(dir / "LyricTelopData.lyrictelop");
  written.Base.Lyric = std::string(kLongField, 'a');
  written.SaveToFile();
  const size_t bytes = std::filesystem::file_size(dir / "LyricTelopData.lyrictelop");
  TMusicLyricTelop read;
  read.Filename = written.Filename;
  // Only the load is measured; the save above lies outside the measured span.
  const p2test::THeapUse use = p2test::MeasureHeapUse([&] { ASSERT_TRUE(read.LoadFromFile()); });
  EXPECT_LT(use.PeakBytes, kPeakPerFileByte * bytes);
  EXPECT_EQ(read.Base.Lyric.size(), kLongField);
}

TEST(LongFields, AnAliasFileWithAMegabyteValueIsReadInProportion) {
  p2test::TempDir dir;
  const std::string text =
      "[0]\r\nlayer=1\r\nframe=0,29\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=" + std::string(kLongField, 'a') +
      "\r\n";
  // The long value sits in an ordinary section parameter line after a normal object header.
  WriteFileAtomic(dir / "long.object", text);
  TALiasList alias;
  const p2test::THeapUse use = p2test::MeasureHeapUse([&] { alias.LoadFromAlias(PathToUtf8(dir / "long.object")); });
  EXPECT_LT(use.PeakBytes, kPeakPerFileByte * text.size());
  EXPECT_EQ(alias.Count(), 1);
}

}  // namespace
}  // namespace p2
