// Settings, item lists, section files, texts of other programs and pictures
// whose one value, line or text is a megabyte long: read in memory in
// proportion to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/AllKindsSettings.h"
#include "common/HeapUse.h"
#include "common/PictureBytes.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/ImageLoader.h"
#include "foundation/PngCodec.h"
#include "foundation/RTTIPersistent.h"
#include "foundation/SectionFileManager.h"
#include "foundation/TextEncodingUtils.h"

namespace p2 {
namespace {

// The text held, its lines and the objects made from them: a few copies of
// the file, whatever the length of its one long field.
constexpr size_t kPeakPerFileByte = 8;
constexpr size_t kLongField = size_t{1} << 20;

// A 2 x 2 GIF whose comment, before its image, is `text`.
std::string GifWithComment(const std::string& text) {
  const std::string gif = EncodeGif(Bitmap(2, 2));
  std::string comment = "\x21\xfe";
  for (size_t at = 0; at < text.size(); at += 255) {
    const std::string block = text.substr(at, 255);
    comment += static_cast<char>(block.size()) + block;
  }
  comment += '\0';
  const size_t header = 13 + 3 * 256;  // screen descriptor and its table of 256 colours
  return gif.substr(0, header) + comment + gif.substr(header);
}

// A 2 x 2 PNG whose text chunk, after its header, is `text`.
std::string PngWithText(const std::string& text) {
  const std::string png = EncodePng(Bitmap(2, 2));
  const size_t header = 8 + 25;  // signature and IHDR chunk
  std::string chunk;
  p2test::PutPngChunk(chunk, "tEXt", "Comment" + std::string(1, '\0') + text);
  return png.substr(0, header) + chunk + png.substr(header);
}

// A picture file decoded whole, of the size written.
void ExpectTwoByTwo(const std::filesystem::path& file) {
  Bitmap picture;
  ASSERT_TRUE(LoadPictureFile(file, picture));
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_EQ(picture.Height(), 2);
}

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
      {"comment.gif", GifWithComment(field), ExpectTwoByTwo},
      {"text.png", PngWithText(field), ExpectTwoByTwo},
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
