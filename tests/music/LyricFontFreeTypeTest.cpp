// Caption text with the installed fonts: Windows face names find the
// Japanese Gothic, and characters rasterise into their cells.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/PngCodec.h"
#include "music/LyricFontFreeType.h"
#include "music/MusicLyricTelopRender.h"

namespace p2 {
namespace {

// Reduces the resolved path to its file name, so the test does not depend on where fonts are
// installed.
std::string FileName(const std::string& face) {
  return std::filesystem::path(ResolveLyricFontFile(face)).filename().string();
}

TEST(LyricFont, WindowsJapaneseFacesMapToGothic) {
  const std::string gothic = FileName("IPAGothic");
  ASSERT_FALSE(gothic.empty());
  // Case variants, the full-width name, an unknown name and the empty name are all expected to
  // resolve to the same file as the first lookup.
  for (const char* face : {"MS Gothic", "ＭＳ ゴシック", "ms gothic", "NoSuchFontAnywhere", ""})
    EXPECT_EQ(FileName(face), gothic) << face;
  for (const char* face : {"MS UI Gothic", "Meiryo", "Yu Gothic", "ＭＳ Ｐゴシック"})
    EXPECT_EQ(FileName(face), FileName("IPAPGothic")) << face;
  EXPECT_EQ(FileName("DejaVu Sans"), "DejaVuSans.ttf");
}

TEST(LyricFont, CharacterFillsItsCell) {
  auto rasterizer = MakeFreeTypeLyricRasterizer();
  const TLyricTextMask mask = rasterizer->RenderText("MS Gothic", 96, "漢");
  // A full-width character at pixel height 96 fills a square 96 by 96 cell; the half-width letter
  // below takes 48.
  EXPECT_EQ(mask.Width, 96);
  EXPECT_EQ(mask.Height, 96);
  int ink = 0;
  int partial = 0;
  for (uint8_t c : mask.Coverage) {
    ink += c == 255;
    partial += c > 0 && c < 255;
  }
  // More than 500 fully covered pixels and more than 50 partial ones show solid strokes with
  // anti-aliased edges.
  EXPECT_GT(ink, 500);
  EXPECT_GT(partial, 50);  // grey edges
  const TLyricTextMask half = rasterizer->RenderText("MS Gothic", 96, "a");
  EXPECT_EQ(half.Width, 48);
  EXPECT_TRUE(rasterizer->RenderText("MS Gothic", 96, "").Coverage.empty());
}

// A frame with real glyphs, kept for looking at.
TEST(LyricFont, RendersFrameWithRubi) {
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics({"[歌詞](かし)のテロップ", "second line ok"});
  // Gives the sync groups consecutive half-second windows, so the render time of 0.75 s falls in
  // group 1's window.
  for (int i = 0; i < doc.Syncs.Count(); ++i) {
    doc.Syncs.GetGroups(i)->StartSec = i * 0.5;
    doc.Syncs.GetGroups(i)->EndSec = i * 0.5 + 0.5;
  }
  doc.Lines[0]->Row = 1;
  TMusicLyricTelopRender render;
  render.SetLyricTelop(&doc);
  doc.MakeLyricBitmap(render.Width(), render.Height());
  render.Render(0.75);
  // The PNG is written to the build directory for viewing; nothing reads it back.
  WriteFileAtomic(std::filesystem::path(P2_BINARY_DIR) / "lyric_font_frame.png", EncodePng(render.Bitmap()));
  const auto& word = *doc.Lines[0]->Groups[0]->Lyrics[0];
  EXPECT_EQ(word.Height, 96);
  EXPECT_EQ(word.Y + word.Height, 980);
}

}  // namespace
}  // namespace p2
