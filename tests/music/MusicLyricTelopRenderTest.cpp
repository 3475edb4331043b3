// Caption layout and rendering with square boxes for characters.

#include <gtest/gtest.h>

#include "FakeLyricRasterizer.h"
#include "music/MusicLyricTelopRender.h"
#include "music/MusicLyricTelopTestRender.h"

namespace p2 {
namespace {

// White is the colour before the wipe, and aqua is the colour the wipe leaves behind it.
constexpr TColor32 kWhite = 0xFFFFFFFF;
constexpr TColor32 kAqua = 0xFF00FFFF;
constexpr TColor32 kBlack = 0xFF000000;
// Key colour drawn as background in the editor and behind each character.
constexpr TColor32 kKey = 0xFF010101;

// One document with its lines set to the given spans (one per group, in order).
struct Fixture {
  // Holds the fake rasterizer while the fixture lives, so glyphs render as square boxes: 96 pixels
  // for lyrics and 48 for ruby in these expectations.
  TFakeRasterizerScope Fake;
  TMusicLyricTelop Doc;
  TMusicLyricTelopRender Render;

  explicit Fixture(const TStrings& lyrics, const std::vector<std::pair<double, double>>& spans = {}) {
    Doc.UpdateFromLyrics(lyrics);
    // Spans are applied group by group in document order. Extra spans beyond the group count are
    // ignored.
    for (size_t i = 0; i < spans.size() && static_cast<int>(i) < Doc.Syncs.Count(); ++i) {
      Doc.Syncs.GetGroups(static_cast<int>(i))->StartSec = spans[i].first;
      Doc.Syncs.GetGroups(static_cast<int>(i))->EndSec = spans[i].second;
    }
    Render.SetLyricTelop(&Doc);
  }
  // Layout must run before Render; a line that was never laid out is not drawn.
  void Layout() { Doc.MakeLyricBitmap(Render.Width(), Render.Height()); }
  TColor32 At(int x, int y) const { return Render.Bitmap().Pixel(x, y); }
};

TEST(LyricTelopLayout, LineCentredOnRowBaseline) {
  struct Case {
    int Row;
    int RowHeight;
    int ExpectedBottom;
  };
  // The line's bottom sits at 1080 − Row × RowHeight. For example, row 2 with 100-pixel rows gives
  // 880, and row −1 gives 1180, below the bitmap.
  for (const Case& c : {Case{0, 100, 1080}, Case{2, 100, 880}, Case{1, 150, 930}, Case{-1, 100, 1180}}) {
    Fixture f({"abc"});
    f.Doc.EnsureRow();
    f.Doc.Rows[0]->RowHeight = c.RowHeight;
    f.Doc.Lines[0]->Row = c.Row;
    f.Layout();
    const auto& groups = f.Doc.Lines[0]->Groups;
    for (int j = 0; j < 3; ++j) {
      const auto& word = *groups[j]->Lyrics[0];
      // Three 96-pixel characters are 288 wide, centred on x 960, so they start at 960 − 144 =
      // 816.
      EXPECT_EQ(word.X, 960 - 144 + 96 * j) << "row " << c.Row;
      EXPECT_EQ(word.Y + word.Height, c.ExpectedBottom) << "row " << c.Row;
      EXPECT_EQ(word.Width, 96);
    }
  }
}

TEST(LyricTelopLayout, RubiCentredAboveFirstCharacterCell) {
  Fixture f({"[abc](xy)d"});
  f.Layout();
  const auto& group = *f.Doc.Lines[0]->Groups[0];
  // Line: 4 x 96 = 384 wide from 768; the group covers 768 .. 1056.
  EXPECT_EQ(group.Lyrics[0]->X, 768);
  ASSERT_EQ(group.Rubis.Count(), 2);
  EXPECT_EQ(group.Rubis[0]->Width, 48);
  // Two 48-pixel ruby characters are centred on 912, the middle of the group's 768 to 1056 span.
  // They sit 48 pixels above the first character's top.
  EXPECT_EQ(group.Rubis[0]->X, 912 - 48);
  EXPECT_EQ(group.Rubis[1]->X, 912);
  EXPECT_EQ(group.Rubis[0]->Y, group.Lyrics[0]->Y - 48);
  EXPECT_EQ(group.Rubis[1]->Y, group.Rubis[0]->Y);
}

TEST(LyricTelopLayout, RowIndexOutsideListUsesFirstRow) {
  Fixture f({"a"});
  // RowIndex 7 is past the single row. Layout falls back to the first row and adds no row or
  // style.
  f.Doc.Lines[0]->RowIndex = 7;
  f.Doc.Lines[0]->Row = 1;
  f.Layout();
  EXPECT_EQ(f.Doc.Rows.Count(), 1);
  EXPECT_EQ(f.Doc.Styles.Count(), 1);
  // Row 1 of 100 pixels raises the bottom to 980, and a 96-pixel character then has its top at
  // 884.
  EXPECT_EQ(f.Doc.Lines[0]->Groups[0]->Lyrics[0]->Y, 1080 - 100 - 96);
}

TEST(LyricTelopLayout, EmptyFontNameDrawsInDefaultFace) {
  Fixture f({"a"});
  f.Layout();
  // An empty font name makes layout pass a default face to the rasterizer; a set name is passed as
  // it is.
  EXPECT_EQ(f.Fake.Fake->LastFace, "MS Gothic");
  f.Doc.Styles[0]->FontName = "Meiryo";
  f.Layout();
  EXPECT_EQ(f.Fake.Fake->LastFace, "Meiryo");
}

// Columns of a three-character group spanning 1.0 .. 2.0 s: 816 .. 1104.
TEST(LyricTelopRender, WipeMovesAcrossGroupExtent) {
  struct Case {
    double Sec;
    int Edge;  // first column still in the before-colour
  };
  // The 288 columns from 816 to 1104 are wiped in proportion to elapsed time. At 1.25 s a quarter
  // is done, giving the edge at 816 + 72 = 888. Before the start nothing is wiped.
  for (const Case& c : {Case{1.0, 816}, Case{1.5, 960}, Case{1.25, 888}, Case{2.0, 1104}, Case{0.5, 816}}) {
    Fixture f({"[abc]"}, {{1.0, 2.0}});
    f.Layout();
    f.Render.Render(c.Sec);
    // y is 48 pixels above the bottom, inside the character boxes.
    const int y = 1080 - 48;
    for (int x = 816; x < 1104; ++x) EXPECT_EQ(f.At(x, y), x < c.Edge ? kAqua : kWhite) << c.Sec << " at " << x;
    // The columns either side of the group stay background black.
    EXPECT_EQ(f.At(815, y), kBlack);
    EXPECT_EQ(f.At(1104, y), kBlack);
  }
}

TEST(LyricTelopRender, RubiWipedWithItsGroup) {
  Fixture f({"[ab](xyz)"}, {{0.0, 1.0}});
  f.Layout();
  f.Render.Render(0.5);
  const auto& rubis = f.Doc.Lines[0]->Groups[0]->Rubis;
  const int left = rubis[0]->X;
  const int y = rubis[0]->Y + 10;
  // The three ruby characters span 144 pixels. Halfway through the group, the first 72 columns are
  // wiped.
  EXPECT_EQ(f.At(left + 71, y), kAqua);
  EXPECT_EQ(f.At(left + 72, y), kWhite);
}

TEST(LyricTelopRender, ZeroLengthGroupSwitchesAtOnce) {
  Fixture f({"a"}, {{3.0, 3.0}});
  f.Layout();
  const int x = 960;
  f.Render.Render(3.0);
  // A zero-length group shows the before colour at its own time and switches fully just after it.
  EXPECT_EQ(f.At(x, 1050), kWhite);
  f.Render.Render(3.001);
  EXPECT_EQ(f.At(x, 1050), kAqua);
}

TEST(LyricTelopRender, VisibilityWindow) {
  struct Case {
    double Sec;
    bool Visible;
  };
  // With groups from 5 to 8 s, the line shows from 4.0 s, one second before its first start, until
  // before 8.2 s, 0.2 s past its last end.
  for (const Case& c : {Case{3.99, false}, Case{4.0, true}, Case{6.0, true}, Case{8.19, true}, Case{8.2, false}}) {
    Fixture f({"ab"}, {{5.0, 6.0}, {7.0, 8.0}});
    f.Layout();
    f.Render.Render(c.Sec);
    EXPECT_EQ(f.At(960, 1050) != kBlack, c.Visible) << c.Sec;
  }
}

// Each frame clears only what the one before drew: a frame reached through
// other frames (lines coming and going, the background switched) is the
// frame a fresh renderer draws.
TEST(LyricTelopRender, FrameAfterOtherFramesIsAsDrawnAfresh) {
  Fixture f({"[ab](xy)c", "[d](z)efg"}, {{1.0, 2.0}, {2.0, 3.0}, {6.0, 7.0}, {7.0, 8.0}});
  f.Doc.Lines[1]->Row = 1;
  f.Layout();
  struct Step {
    double Sec;
    bool Editor;
  };
  // The steps jump forward and back, pass through 20 s where nothing shows, and switch the editor
  // background on. Each frame is compared with a new renderer drawing the same second.
  for (const Step& step : {Step{1.5, false}, Step{6.5, false}, Step{20.0, false}, Step{2.5, false}, Step{2.5, true},
                           Step{7.5, true}, Step{1.2, false}}) {
    f.Render.AviUtl2 = step.Editor;
    f.Render.Render(step.Sec);
    TMusicLyricTelopRender once;
    once.SetLyricTelop(&f.Doc);
    once.AviUtl2 = step.Editor;
    once.Render(step.Sec);
    ASSERT_TRUE(f.Render.Bitmap() == once.Bitmap()) << step.Sec << (step.Editor ? " in the editor" : "");
  }
}

TEST(LyricTelopRender, BackgroundBlackInToolsKeyInEditor) {
  Fixture f({"[a](b)"}, {{0.0, 1.0}});
  f.Layout();
  f.Render.Render(0.0);
  // The tools draw a black background, and the editor flag makes it the key colour.
  EXPECT_EQ(f.At(0, 0), kBlack);
  f.Render.AviUtl2 = true;
  f.Render.Render(0.0);
  EXPECT_EQ(f.At(0, 0), kKey);
}

TEST(LyricTelopRender, WordBackgroundIsKeyColour) {
  // A glyph that inks only its top half leaves the key colour below it.
  struct HalfInk : TLyricTextRasterizer {
    TLyricTextMask RenderText(const std::string&, int px, const std::string&) override {
      TLyricTextMask m{px, px, std::vector<uint8_t>(static_cast<size_t>(px) * static_cast<size_t>(px), 0)};
      // Only the top px/2 rows of each glyph are inked, so the lower half of the box shows what
      // the renderer drew behind the glyph.
      std::fill(m.Coverage.begin(), m.Coverage.begin() + px * (px / 2), 255);
      return m;
    }
  };
  // The rasterizer is set globally for this test and reset to nullptr at the end.
  SetLyricTextRasterizer(std::make_shared<HalfInk>());
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics({"a"});
  TMusicLyricTelopRender render;
  render.SetLyricTelop(&doc);
  doc.MakeLyricBitmap(render.Width(), render.Height());
  render.Render(0.0);
  // 90 pixels up is in the inked top half of the 96-pixel box, and 10 pixels up is in the uninked
  // lower half.
  EXPECT_EQ(render.Bitmap().Pixel(960, 1080 - 90), kWhite);
  EXPECT_EQ(render.Bitmap().Pixel(960, 1080 - 10), kKey);
  SetLyricTextRasterizer(nullptr);
}

TEST(LyricTelopRender, LineNeverLaidOutIsNotDrawn) {
  Fixture f({"a"}, {{0.0, 1.0}});
  // Render is called without Layout, so the line has no placement and nothing is drawn.
  f.Render.Render(0.5);
  EXPECT_EQ(f.At(960, 1050), kBlack);
}

TEST(LyricTelopRender, HostilePlacementIsClipped) {
  Fixture f({"abc", "d"}, {{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}});
  f.Layout();
  auto& words = f.Doc.Lines[0]->Groups;
  // A box at x −50 covers columns −50 to 45. At half progress its wipe edge is at −2, so column 45
  // shows white.
  words[0]->Lyrics[0]->X = -50;
  // This box runs past the right and bottom edges. Its edge column 1948 is past the bitmap, so the
  // visible corner 1919, 1079 is aqua.
  words[1]->Lyrics[0]->X = 1900;
  words[1]->Lyrics[0]->Y = 1060;
  // Boxes placed far off the bitmap contribute no pixels.
  words[2]->Lyrics[0]->X = -(1 << 20);
  f.Doc.Lines[1]->Groups[0]->Lyrics[0]->Y = -(1 << 20);
  f.Render.Render(0.5);
  EXPECT_EQ(f.At(45, 1000), kWhite);
  EXPECT_EQ(f.At(1919, 1079), kAqua);
}

TEST(LyricTelopTestRender, WholeLineInBeforeColour) {
  Fixture f({"[ab](c)"}, {{0.0, 1.0}});
  f.Layout();
  TMusicLyricTelopTestRender sample;
  // SetLyric draws the whole line, ruby included, in the before colour.
  sample.SetLyric(f.Doc.Lines[0]);
  const auto& group = *f.Doc.Lines[0]->Groups[0];
  EXPECT_EQ(sample.Bitmap().Pixel(group.Lyrics[1]->X + 5, 1050), kWhite);
  EXPECT_EQ(sample.Bitmap().Pixel(group.Rubis[0]->X + 5, group.Rubis[0]->Y + 5), kWhite);
  // Render keeps the picture SetLyric drew; the time does not wipe it.
  sample.Render(5.0);  // keeps what RenderLyric drew
  EXPECT_EQ(sample.Bitmap().Pixel(group.Lyrics[1]->X + 5, 1050), kWhite);
}

TEST(LyricTelopWipe, Progress) {
  // Progress is the elapsed fraction of start to end, held at 0 before the start and 1 from the
  // end.
  EXPECT_DOUBLE_EQ(WipeProgress(1.0, 2.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(WipeProgress(1.0, 2.0, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(WipeProgress(1.0, 2.0, 1.25), 0.25);
  EXPECT_DOUBLE_EQ(WipeProgress(1.0, 2.0, 2.0), 1.0);
  // With the end before the start, progress is 0 until the start and 1 after it.
  EXPECT_DOUBLE_EQ(WipeProgress(2.0, 1.0, 1.5), 0.0);
  EXPECT_DOUBLE_EQ(WipeProgress(2.0, 1.0, 2.5), 1.0);
  // For a zero-length span progress stays 0 at the time itself and is 1 just after.
  EXPECT_DOUBLE_EQ(WipeProgress(3.0, 3.0, 3.0), 0.0);
  EXPECT_DOUBLE_EQ(WipeProgress(3.0, 3.0, 3.0001), 1.0);
}

}  // namespace
}  // namespace p2
