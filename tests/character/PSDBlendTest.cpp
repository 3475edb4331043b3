/*
 * Tests the blend functions used to draw PSD layers. It checks each mode's Pixel result on a table
 * of pixels, that Row matches Pixel for every pixel, and that fully transparent layer pixels leave
 * the picture alone. It also checks that blend keys map to types and back, and that a two-layer
 * PSD renders each key the same way in the bitmap and in the filter buffer. Normal, Default and
 * Pass share one set of expected values, while the two overlay variants differ where the picture
 * is not opaque.
 */
#include "character/PSDBlend.h"

#include <gtest/gtest.h>

#include "character/PSDImageAviUtl2Filter.h"
#include "character/PsdTestFiles.h"

using namespace p2;
using namespace p2test;

namespace {

// source is the layer pixel and dest the picture pixel, each with alpha in the top byte; the other
// fields are the expected result of each mode.
struct BlendCase {
  uint32_t source, dest;
  uint32_t normal, multiply, screen, dodge, burn, overlayBitmap, overlayBuffer;
};

// Values worked out from the integer formulas of each mode.
const BlendCase kCases[] = {
    {0x80C86432, 0xFF6496C8, 0xFF957C7C, 0xFF586776, 0xFFA0AACC, 0xFFB1C7E0, 0xFF474A63, 0xFF6893C5, 0xFF6696C8},
    {0xFF204080, 0x80F0E0D0, 0xFF204080, 0xFF1E3868, 0xFFF2E8E8, 0xFFFFFFFF, 0xFF112151, 0xFFEEDED0, 0x80EFDED0},
    {0xC0F00810, 0x40087FFF, 0xCFB5254B, 0xCF06214B, 0xCFB682FF, 0xCFBB84FF, 0xCF011F4B, 0xFF086FFF, 0x400975FF},
};

}  // namespace

TEST(PsdBlend, EachModeOnATableOfPixels) {
  for (const BlendCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.source << " over " << c.dest);
    EXPECT_EQ(BlendNormal().Pixel(c.source, c.dest), c.normal);
    EXPECT_EQ(BlendDefault().Pixel(c.source, c.dest), c.normal);
    EXPECT_EQ(BlendPass().Pixel(c.source, c.dest), c.normal);
    EXPECT_EQ(BlendMultiply().Pixel(c.source, c.dest), c.multiply);
    EXPECT_EQ(BlendScreen().Pixel(c.source, c.dest), c.screen);
    EXPECT_EQ(BlendLinearDodge().Pixel(c.source, c.dest), c.dodge);
    EXPECT_EQ(BlendLinearBurn().Pixel(c.source, c.dest), c.burn);
    EXPECT_EQ(BlendOverlayBitmap().Pixel(c.source, c.dest), c.overlayBitmap);
    EXPECT_EQ(BlendOverlayBuffer().Pixel(c.source, c.dest), c.overlayBuffer);
  }
}

TEST(PsdBlend, RowsMatchPixels) {
  const uint32_t sources[] = {0x80C86432, 0xFF204080, 0xC0F00810, 0x00FFFFFF};
  uint32_t dest[] = {0xFF6496C8, 0x80F0E0D0, 0x40087FFF, 0x7F123456};
  uint32_t expected[4];
  // Expected values are taken before Row, which overwrites dest in place.
  for (int i = 0; i < 4; ++i) expected[i] = BlendScreen().Pixel(sources[i], dest[i]);
  BlendScreen().Row(sources, dest, 4);
  EXPECT_EQ(std::vector<uint32_t>(dest, dest + 4), std::vector<uint32_t>(expected, expected + 4));
}

// A source with alpha 0 must return dest unchanged in every mode, whatever its own colour and
// whatever the picture pixel.
TEST(PsdBlend, TransparentSourceNeverChangesThePicture) {
  const TBlendFunc all[] = {BlendNormal(),     BlendMultiply(),      BlendScreen(),       BlendLinearDodge(),
                            BlendLinearBurn(), BlendOverlayBitmap(), BlendOverlayBuffer()};
  for (const TBlendFunc& f : all)
    for (uint32_t dest : {0x7F123456u, 0x00FFFFFFu, 0xFF000000u, 0x01FEFEFEu})
      for (uint32_t source : {0x00FFFFFFu, 0x00000000u, 0x00808080u}) EXPECT_EQ(f.Pixel(source, dest), dest);
}

// Over a fully transparent picture pixel the bitmap overlay changes nothing; over an opaque one
// the result stays opaque even when the layer pixel is only partly opaque.
TEST(PsdBlend, OverlayOverTransparentPixelsKeepsThemAndMakesOpaquePixelsOpaque) {
  EXPECT_EQ(BlendOverlayBitmap().Pixel(0xFF808080, 0x00FFFFFF), 0x00FFFFFFu);
  EXPECT_EQ(BlendOverlayBitmap().Pixel(0x40808080, 0xFF102030) >> 24, 0xFFu);
}

// Keys are four characters and are matched exactly, so case matters and "lum " needs its trailing
// space. Every type from 1 upward maps to a key that maps back to the same type.
TEST(PsdBlend, KeysAndTypes) {
  EXPECT_EQ(BlendKeyToType("norm"), btNorm);
  EXPECT_EQ(BlendKeyToType("colr"), btCol);
  EXPECT_EQ(BlendKeyToType("lum "), btLum);
  EXPECT_EQ(BlendKeyToType("lum"), btNil);
  EXPECT_EQ(BlendKeyToType("Norm"), btNil);
  EXPECT_EQ(BlendKeyToType("abcd"), btNil);
  for (int t = 1; t < kBlendTypeCount; ++t)
    EXPECT_EQ(BlendKeyToType(BlendTypeToKey(static_cast<TPsdFileBlandType>(t))), t);
}

// Each key through both renderings: a layer of the key over an opaque layer.
TEST(PsdBlend, TablesOfTheBitmapAndTheBufferByKey) {
  const uint32_t source = kCases[0].source, dest = kCases[0].dest;
  struct KeyCase {
    std::string key;
    uint32_t bitmap, buffer;
  };
  const BlendCase& c = kCases[0];
  std::vector<KeyCase> keys = {{"mul ", c.multiply, c.multiply},
                               {"scrn", c.screen, c.screen},
                               {"lddg", c.dodge, c.dodge},
                               {"lbrn", c.burn, c.burn},
                               {"over", c.overlayBitmap, c.overlayBuffer}};
  // Keys without a mode of their own in this table, and the unknown key abcd, are expected to draw
  // like normal.
  for (int t = 1; t < kBlendTypeCount; ++t) {
    const std::string key(BlendTypeToKey(static_cast<TPsdFileBlandType>(t)));
    if (key != "mul " && key != "scrn" && key != "lddg" && key != "lbrn" && key != "over")
      keys.push_back({key, c.normal, c.normal});
  }
  keys.push_back({"abcd", c.normal, c.normal});
  TPsdTempDir dir;
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.key);
    TPsdBuilder builder;
    builder.Width = 3;
    builder.Height = 2;
    TPsdLayerSpec top = SolidLayer("top", 0, 0, 3, 2, source);
    top.BlendKey = k.key;
    builder.Layers = {SolidLayer("base", 0, 0, 3, 2, dest), top};
    TPSDImageAviUtl2Filter image;
    image.LoadFromFile(dir.Save(builder));
    EXPECT_EQ(image.Bitmap().Pixel(2, 1), k.bitmap);
    // Filled with 0xAA so that a pixel the render fails to write would show.
    std::vector<uint8_t> buffer(3 * 2 * 4, 0xAA);
    image.RenderAviUtlFilter(buffer.data());
    // Pixel (2,1) of a buffer 3 pixels wide starts at byte (1*3+2)*4 = 20. The four bytes are
    // reassembled with p[3] as alpha and then p[0], p[1] and p[2] from high to low.
    const uint8_t* p = &buffer[(1 * 3 + 2) * 4];
    EXPECT_EQ((uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2], k.buffer);
  }
}

// The bitmap overlay mixes 1:2 up to a picture value of 160 and 1:3 above it.
TEST(PsdBlend, OverlayBitmapAroundItsMixingBoundary) {
  // The layer channel is 0x64 throughout. Picture channels 0x9F, 0xA0 and 0xA1 (159, 160 and 161)
  // give 0x9B, 0x9C and 0x9E, and the larger step after 160 shows the change of mix.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0xFF9F9F9F, 0xFF9B9B9B}, {0xFFA0A0A0, 0xFF9C9C9C}, {0xFFA1A1A1, 0xFF9E9E9E}};
  for (const auto& [dest, expected] : cases)
    EXPECT_EQ(BlendOverlayBitmap().Pixel(0xFF646464, dest), expected) << std::hex << dest;
}

// Rows are blended several pixels at a time: every alpha of the layer pixel
// against pixels of the picture of every kind, in rows whose length is no
// multiple of the step, give what the pixel functions give.
TEST(PsdBlend, EveryRowMatchesItsPixelsForEveryAlpha) {
  // 256 alphas times 5 layer colours times 5 picture alphas times 3 picture colours gives 19,200
  // pixel pairs, covering transparent, nearly transparent, half-opaque and opaque cases.
  std::vector<uint32_t> sources, dests;
  for (uint32_t sA = 0; sA < 256; ++sA)
    for (uint32_t s : {0u, 1u, 128u, 254u, 255u})
      for (uint32_t dA : {0u, 1u, 128u, 254u, 255u})
        for (uint32_t d : {0u, 77u, 255u}) {
          sources.push_back(sA << 24 | s << 16 | (255 - s) << 8 | (s * 7 & 0xFF));
          dests.push_back(dA << 24 | (d * 3 & 0xFF) << 16 | d << 8 | (255 - d));
        }
  const std::pair<const char*, TBlendFunc> all[] = {{"normal", BlendNormal()},
                                                    {"multiply", BlendMultiply()},
                                                    {"screen", BlendScreen()},
                                                    {"dodge", BlendLinearDodge()},
                                                    {"burn", BlendLinearBurn()},
                                                    {"overlay bitmap", BlendOverlayBitmap()},
                                                    {"overlay buffer", BlendOverlayBuffer()}};
  for (const auto& [name, f] : all)
    for (size_t length : {sources.size(), size_t{1}, size_t{3}, size_t{5}, size_t{6}}) {
      SCOPED_TRACE(::testing::Message() << name << ", " << length << " pixels");
      // The full-length row is tested once, from 0. Short rows start every 997 pixels, so length 1
      // gives 20 rows, starting at 0 through 18,943.
      for (size_t start = 0; start + length <= sources.size(); start += length > 16 ? length : 997) {
        std::vector<uint32_t> row(dests.begin() + static_cast<ptrdiff_t>(start),
                                  dests.begin() + static_cast<ptrdiff_t>(start + length));
        f.Row(sources.data() + start, row.data(), static_cast<int>(length));
        for (size_t i = 0; i < length; ++i)
          ASSERT_EQ(row[i], f.Pixel(sources[start + i], dests[start + i]))
              << std::hex << sources[start + i] << " over " << dests[start + i];
      }
    }
}

// Drawing writes opaque runs straight into the picture for the functions
// that say so: their pixels must agree.
TEST(PsdBlend, OpaquePixelsReplaceThePictureWhereTheFunctionSaysSo) {
  EXPECT_TRUE(BlendNormal().OpaqueReplaces);
  for (const TBlendFunc& f : {BlendNormal(), BlendMultiply(), BlendScreen(), BlendLinearDodge(), BlendLinearBurn(),
                              BlendOverlayBitmap(), BlendOverlayBuffer()}) {
    // Only functions that set OpaqueReplaces are held to it: an opaque layer pixel must come out
    // unchanged over any picture pixel, transparent ones included.
    if (!f.OpaqueReplaces) continue;
    for (uint32_t dest : {0x00FFFFFFu, 0x01000000u, 0x80123456u, 0xFF000000u, 0xFFFFFFFFu})
      for (uint32_t source : {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu, 0xFF01FE7Fu})
        EXPECT_EQ(f.Pixel(source, dest), source);
  }
}
