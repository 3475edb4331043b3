/*
 * Checks that pictures loaded from one PSD file share their decoded channel planes through
 * TPsdPlaneCache, by comparing plane storage across TPSDImageAviUtl2 instances. Other tests check
 * that the cache holds a file's layers only while a picture shows that file. They also check that
 * a rewritten file gets a new key and new pixels, and that a large picture's planes share one
 * storage. ThreeLayers builds the small picture, and kExpected holds the pixels it must render to.
 */
#include <gtest/gtest.h>

#include "character/PSDImageAviUtl2.h"
#include "character/PsdPlaneCache.h"
#include "character/PsdTestFiles.h"

using namespace p2;
using namespace p2test;

namespace {

constexpr uint32_t W = kPsdBackground;

// Three opaque layers, one reaching past the left edge, one in a group.
TPsdBuilder ThreeLayers(uint32_t colour) {
  // After TopDown the file order is bottom, middle, group end, top, group open.
  TPsdBuilder builder;
  builder.Width = 4;
  builder.Height = 2;
  builder.Layers =
      TopDown({GroupOpen("group"), SolidLayer("top", 2, 0, 1, 2, colour), GroupEnd(),
               SolidLayer("middle", -1, 1, 2, 1, 0xFF00FF00), SolidLayer("bottom", 3, 0, 1, 1, 0xFF0000FF)});
  return builder;
}

// Reads the rendered bitmap row by row into one list, the layout kExpected uses.
std::vector<uint32_t> Pixels(TPSDImage& image) {
  const Bitmap& bitmap = image.Bitmap();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
  return pixels;
}

// The planes of every drawn layer of `a` are those of `b`.
void ExpectSamePlanes(const TPSDImage& a, const TPSDImage& b) {
  ASSERT_EQ(a.Layers().Count(), b.Layers().Count());
  // Only non-empty planes are counted. The two group records have 0 × 0 bounds and are skipped,
  // leaving 3 pixel layers × 4 channels = 12.
  int shared = 0;
  for (int i = 0; i < a.Layers().Count(); ++i) {
    const TPsdFileLayer& la = *a.Layers()[i];
    const TPsdFileLayer& lb = *b.Layers()[i];
    for (int c = 0; c < la.FChannels.Count(); ++c) {
      const TPsdPlane& pa = la.FChannels[c]->FImage;
      if (pa.empty()) continue;
      EXPECT_EQ(pa.Storage(), lb.FChannels[c]->FImage.Storage()) << "layer " << i << " channel " << c;
      ++shared;
    }
  }
  EXPECT_EQ(shared, 3 * 4);
}

const std::vector<uint32_t> kExpected = {W, W, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00, W, 0xFFFF0000, W};

}  // namespace

TEST(PsdPlaneSharing, PicturesOfOneFileShareTheirPlanesAndDrawTheSame) {
  TPsdTempDir dir;
  const auto file = dir.Save(ThreeLayers(0xFFFF0000));
  TPSDImageAviUtl2 first, second;
  first.LoadFromFile(file);
  second.LoadFromFile(file);
  EXPECT_EQ(Pixels(first), kExpected);
  EXPECT_EQ(Pixels(second), kExpected);
  ExpectSamePlanes(first, second);
  // A single layer's own drawing takes them too.
  TPSDImageAviUtl2 third;
  third.LoadFromFile(file);
  // Loads each layer directly instead of rendering the whole picture.
  for (const auto& layer : third.Layers()) layer->LoadImage();
  ExpectSamePlanes(first, third);
}

TEST(PsdPlaneSharing, NothingIsHeldOnceNoPictureShowsTheFile) {
  TPsdTempDir dir;
  const auto file = dir.Save(ThreeLayers(0xFFFF0000));
  const auto other = dir.Save(ThreeLayers(0xFF808080), "other.psd");
  const std::string key = TPsdPlaneCache::FileKey(file);
  ASSERT_FALSE(key.empty());
  {
    TPSDImageAviUtl2 image;
    image.LoadFromFile(file);
    image.Render();
    // Three matches the three pixel layers; the two group records are not among them.
    EXPECT_EQ(TPsdPlaneCache::HeldLayers(key), 3u);
    // Another file in the same picture lets them go.
    image.LoadFromFile(other);
    EXPECT_EQ(TPsdPlaneCache::HeldLayers(key), 0u);
    image.Render();
    EXPECT_EQ(TPsdPlaneCache::HeldLayers(TPsdPlaneCache::FileKey(other)), 3u);
  }
  EXPECT_EQ(TPsdPlaneCache::HeldLayers(TPsdPlaneCache::FileKey(other)), 0u);
}

TEST(PsdPlaneSharing, AFileWrittenAgainIsDecodedAgain) {
  TPsdTempDir dir;
  const auto file = dir.Save(ThreeLayers(0xFFFF0000));
  TPSDImageAviUtl2 before;
  before.LoadFromFile(file);
  EXPECT_EQ(Pixels(before), kExpected);
  // Another colour, and a plane stored raw so that the size changes.
  TPsdBuilder changed = ThreeLayers(0xFF123456);
  // After TopDown, Layers.front() is "bottom", so this stores its alpha plane raw and changes the
  // file's length.
  changed.Layers.front().Channels.front().Compression = 0;
  dir.Save(changed);
  // Requires the rewrite to change the file's key from the one held by `before`.
  ASSERT_NE(TPsdPlaneCache::FileKey(file), before.FileKey());
  TPSDImageAviUtl2 after;
  after.LoadFromFile(file);
  std::vector<uint32_t> expected = kExpected;
  // Indices 2 and 6 are the pixels of "top", the layer whose colour changed.
  expected[2] = expected[6] = 0xFF123456;
  EXPECT_EQ(Pixels(after), expected);
}

TEST(PsdPlaneSharing, TheLayersOfABigRenderingShareOneMappingThatGoesWithThem) {
  TPsdTempDir dir;
  TPsdBuilder builder;
  builder.Width = 1600;
  builder.Height = 1600;
  builder.Layers =
      TopDown({SolidLayer("top", 100, 0, 1500, 1500, 0xFFFF0000), SolidLayer("bottom", 0, 0, 1500, 1500, 0xFF0000FF)});
  const auto file = dir.Save(builder);
  const std::string key = TPsdPlaneCache::FileKey(file);
  {
    TPSDImageAviUtl2 image;
    image.LoadFromFile(file);
    // (50,50) lies only in "bottom" and (1550,50) only in "top". At y = 1550 the point is below
    // both layers, so the background shows.
    EXPECT_EQ(image.Bitmap().Pixel(50, 50), 0xFF0000FFu);
    EXPECT_EQ(image.Bitmap().Pixel(1550, 50), 0xFFFF0000u);
    EXPECT_EQ(image.Bitmap().Pixel(1550, 1550), W);
    // Eight planes of 2.25 MB in one mapping.
    EXPECT_EQ(image.Layers()[0]->FChannels[0]->FImage.Storage().use_count(), 8);
    EXPECT_EQ(TPsdPlaneCache::HeldLayers(key), 2u);
  }
  // Leaving the scope destroys the picture, after which the cache holds nothing for the file.
  EXPECT_EQ(TPsdPlaneCache::HeldLayers(key), 0u);
}
