// Settings, item lists, section files and texts of other programs whose one
// value or line is a megabyte long: read in memory in proportion to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/AllKindsSettings.h"
#include "common/HeapUse.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/RTTIPersistent.h"
#include "foundation/SectionFileManager.h"
#include "foundation/TextEncodingUtils.h"

namespace p2 {
namespace {

// The text held, its lines and the objects made from them: a few copies of
// the file, whatever the length of its one long field.
constexpr size_t kPeakPerFileByte = 8;
constexpr size_t kLongField = size_t{1} << 20;

TEST(LongFields, OneLongValueOrLineTakesMemoryInProportionToTheFile) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::function<void(const std::filesystem::path&)> Read;
  };
  const std::string field(kLongField, 'a');
  std::string kana;
  while (kana.size() < kLongField) kana += "あ";
  const TCase cases[] = {
      {"settings.ini", "Name=" + field + "\r\nCount=1\r\n",
       [](const std::filesystem::path& file) {
         p2test::TAllKinds settings;
         settings.Filename = PathToUtf8(file);
         ASSERT_TRUE(settings.LoadFromFile());
         EXPECT_EQ(settings.Name.size(), kLongField);
       }},
      {"list.ini", "[0]\r\nName=" + field + "\r\n[1]\r\nName=b\r\n",
       [](const std::filesystem::path& file) {
         TRTTIPersistentIniList<p2test::TNamedItem> list;
         list.Filename = PathToUtf8(file);
         list.LoadFromFile();
         ASSERT_EQ(list.Count(), 2);
         EXPECT_EQ(list[0]->Name.size(), kLongField);
       }},
      {"sections.ini", "[Root]\r\n" + field + "\r\n[Next]\r\nx\r\n",
       [](const std::filesystem::path& file) {
         TSectionFileManager sections;
         sections.LoadFromFile(file);
         ASSERT_NE(sections.GetSection("Root"), nullptr);
         EXPECT_EQ(sections.GetSection("Root")->at(0).size(), kLongField);
       }},
      {"utf8.txt", kana, [&](const std::filesystem::path& file) { EXPECT_EQ(LoadTextAutoEncoding(file), kana); }},
      {"cp932.txt", std::string(kLongField, '\x82') + "\xa0",
       [](const std::filesystem::path& file) { EXPECT_GE(LoadTextAutoEncoding(file).size(), kLongField); }},
  };
  p2test::TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::filesystem::path file = dir / c.Name;
    WriteFileAtomic(file, c.Bytes);
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] { c.Read(file); });
    EXPECT_LT(use.PeakBytes, kPeakPerFileByte * c.Bytes.size());
  }
}

}  // namespace
}  // namespace p2
