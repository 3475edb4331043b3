/*
 * Tests the thumbnail renderer through a fake row source and a fake canvas. The renderer asks the
 * rows for a crop item and a key, loads and draws the row's picture on the canvas, and keeps the
 * result in a cache stored in a temporary folder. The fixture builds one renderer over both fakes,
 * so the counters on the fakes show whether a render loaded, drew, or was served from the cache.
 * Failures are remembered by row index: the tests check that RemoveRow shifts these marks and that
 * ForgetFailures clears them.
 */
#include "character/ThumbnailRenderer.h"

#include <gtest/gtest.h>

#include <map>

#include "common/TempDir.h"

using namespace p2;

namespace {

// Builds a crop item. With scale 0, PlaceThumbnail uses the whole picture, as the placement test
// checks.
ThumbnailScaleItem Crop(int scale, int x, int y) {
  ThumbnailScaleItem item;
  item.ThumbnailScale = scale;
  item.ThumbnailX = x;
  item.ThumbnailY = y;
  return item;
}

// Rows with a key each (empty: the row cannot be drawn) and a plain picture.
struct TFakeRows : TThumbnailRenderer::TRows {
  // Indexed by row. Item returns null for any index outside this vector, which the renderer
  // reports as NoRow.
  std::vector<ThumbnailScaleItem> Items;
  // RowKey indexes this vector directly, so it is kept as long as Items.
  std::vector<std::string> Keys;
  // When false, every load fails, which gives the Failed outcome for a row that does have a key.
  bool Loads = true;
  // The tests read these counters to tell a fresh draw from a cached one.
  int LoadCount = 0, DrawnCount = 0;
  Bitmap Picture{40, 20};

  const ThumbnailScaleItem* Item(int index) const override {
    return index >= 0 && index < static_cast<int>(Items.size()) ? &Items[static_cast<size_t>(index)] : nullptr;
  }
  std::string RowKey(int index) override { return Keys[static_cast<size_t>(index)]; }
  bool LoadRowPicture(int) override {
    ++LoadCount;
    return Loads;
  }
  const Bitmap& RenderPicture() override { return Picture; }
  void PictureDrawn() override { ++DrawnCount; }
};

// Fills the placement's target with one colour; the error mark with another.
struct TFakeCanvas : TThumbnailRenderer::TCanvas {
  static constexpr TColor32 kPicture = 0xFF3A6EC8, kMark = 0xFFC03030;
  std::vector<TThumbnailPlacement> Placed;
  int Marks = 0;

  // Records the placement and paints its Target rectangle in kPicture, so a cached thumbnail can
  // be compared pixel for pixel with the drawn one.
  void DrawPicture(Bitmap& target, const Bitmap&, const TThumbnailPlacement& placement) override {
    Placed.push_back(placement);
    const TFitRect& to = placement.Target;
    for (int y = to.Top; y < to.Top + to.Height; ++y)
      for (int x = to.Left; x < to.Left + to.Width; ++x) target.SetPixel(x, y, kPicture);
  }
  // Counts marks and paints only pixel (0,0), which is where the failure test looks.
  void DrawErrorMark(Bitmap& target) override {
    ++Marks;
    target.SetPixel(0, 0, kMark);
  }
};

// Three rows: row 0 is the whole picture with key "a", row 1 is a 10-pixel crop at (2,3) with key
// "ab", and row 2 has no key.
class ThumbnailRendererRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test writes its cache to its own temporary folder, so no entry survives into another
    // test.
    Renderer.Cache().SetCacheFolder(Folder.path().string());
    Rows.Items = {Crop(0, 0, 0), Crop(10, 2, 3), Crop(0, 0, 0)};
    Rows.Keys = {"a", "ab", ""};
  }
  // Every render starts from a fresh blank 16x16 bitmap, so a cached result must fill it itself.
  TThumbnailRenderer::TOutcome Render(int index, Bitmap& bitmap) {
    bitmap = Bitmap(16, 16);
    return Renderer.Render(index, bitmap);
  }

  p2test::TempDir Folder;
  TFakeRows Rows;
  TFakeCanvas Canvas;
  // Declared after Rows and Canvas, so both exist before the renderer is built over them.
  TThumbnailRenderer Renderer{Rows, Canvas};
};

}  // namespace

// A key is the row key, then '|', then scale, x and y separated by commas. An empty row key gives
// an empty cache key.
TEST(ThumbnailRenderer, CacheKeysCarryTheCropAndNeedARowKey) {
  const struct {
    std::string RowKey;
    ThumbnailScaleItem Item;
    std::string Key;
  } cases[] = {
      {"row", Crop(0, 0, 0), "row|0,0,0"},
      {"row", Crop(120, -4, 7), "row|120,-4,7"},
      {"", Crop(120, -4, 7), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ThumbnailCacheKey(c.RowKey, c.Item), c.Key) << c.RowKey;
}

// With scale 0, the whole 40x20 picture is fitted by FitPictureRect. With a scale, the source is a
// square of that size at (-x, -y), so Crop(10, 2, -3) gives left -2, top 3 and a 10x10 square
// stretched over the whole 16x16 target.
TEST(ThumbnailRenderer, PlacesTheWholePictureOrTheCropSquare) {
  const TThumbnailPlacement whole = PlaceThumbnail(40, 20, Crop(0, 0, 0), 16, 16);
  EXPECT_EQ(whole.SourceLeft, 0);
  EXPECT_EQ(whole.SourceTop, 0);
  EXPECT_EQ(whole.SourceWidth, 40);
  EXPECT_EQ(whole.SourceHeight, 20);
  EXPECT_EQ(whole.Target, FitPictureRect(40, 20, 16, 16));
  // The square starts at (-x, -y) in the picture and fills the thumbnail.
  const TThumbnailPlacement square = PlaceThumbnail(40, 20, Crop(10, 2, -3), 16, 16);
  EXPECT_EQ(square.SourceLeft, -2);
  EXPECT_EQ(square.SourceTop, 3);
  EXPECT_EQ(square.SourceWidth, 10);
  EXPECT_EQ(square.SourceHeight, 10);
  EXPECT_EQ(square.Target, (TFitRect{0, 0, 16, 16}));
}

// The first render loads, draws and stores one entry. The second render is Cached, with no new
// load or placement, and the same centre pixel.
TEST_F(ThumbnailRendererRows, DrawsOnceThenServesTheCache) {
  Bitmap first, second;
  EXPECT_EQ(Render(0, first), TThumbnailRenderer::TOutcome::Drawn);
  EXPECT_EQ(Rows.LoadCount, 1);
  EXPECT_EQ(Rows.DrawnCount, 1);
  ASSERT_EQ(Canvas.Placed.size(), 1u);
  EXPECT_EQ(Renderer.Cache().Count(), 1);
  EXPECT_EQ(Render(0, second), TThumbnailRenderer::TOutcome::Cached);
  EXPECT_EQ(Rows.LoadCount, 1);
  EXPECT_EQ(Canvas.Placed.size(), 1u);
  EXPECT_EQ(second.Pixel(8, 8), first.Pixel(8, 8));
  // A new crop is a new key: never the old picture.
  Rows.Items[0] = Crop(10, 0, 0);
  EXPECT_EQ(Render(0, second), TThumbnailRenderer::TOutcome::Drawn);
  EXPECT_FALSE(Renderer.Failed(0));
}

// Index 5 is past the three rows, so it gives NoRow and draws no mark. Row 2 fails before any load
// because it has no key. Row 1 fails in loading. The two failures draw the mark and cache nothing.
TEST_F(ThumbnailRendererRows, RowsThatCannotBeDrawnAreMarkedAndRemembered) {
  Bitmap bitmap;
  EXPECT_EQ(Render(5, bitmap), TThumbnailRenderer::TOutcome::NoRow);
  EXPECT_EQ(Render(2, bitmap), TThumbnailRenderer::TOutcome::Failed);  // no row key
  EXPECT_EQ(Rows.LoadCount, 0);
  Rows.Loads = false;
  EXPECT_EQ(Render(1, bitmap), TThumbnailRenderer::TOutcome::Failed);
  EXPECT_EQ(Canvas.Marks, 2);
  EXPECT_EQ(bitmap.Pixel(0, 0), TFakeCanvas::kMark);
  EXPECT_TRUE(Canvas.Placed.empty());
  EXPECT_EQ(Renderer.Cache().Count(), 0);
  EXPECT_FALSE(Renderer.Failed(0));
  EXPECT_TRUE(Renderer.Failed(1));
  EXPECT_TRUE(Renderer.Failed(2));
  // Removing row 0 shifts the marks down by one: old row 1 becomes 0 and old row 2 becomes 1, so
  // index 2 is no longer marked.
  Renderer.RemoveRow(0);
  EXPECT_TRUE(Renderer.Failed(0));
  EXPECT_FALSE(Renderer.Failed(2));
  Renderer.ForgetFailures();
  EXPECT_FALSE(Renderer.Failed(0));
}

// CachedRow(0) lists only entries whose key begins with "a|". Row 1's "ab|..." entry is left out
// even though it begins with "a". Row 2 has no key and row 7 does not exist, so both give an empty
// list.
TEST_F(ThumbnailRendererRows, ARowsCachedPicturesAreEveryCropOfThatRowAlone) {
  Bitmap bitmap;
  Render(0, bitmap);
  Rows.Items[0] = Crop(10, 1, 1);
  Render(0, bitmap);
  Render(1, bitmap);  // "ab" starts like "a"
  const std::vector<std::string> uids = Renderer.CachedRow(0);
  EXPECT_EQ(uids, (std::vector<std::string>{"a|0,0,0", "a|10,1,1"}));
  EXPECT_TRUE(Renderer.CachedRow(2).empty());
  EXPECT_TRUE(Renderer.CachedRow(7).empty());
}
