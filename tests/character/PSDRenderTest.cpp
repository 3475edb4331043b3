#include <gtest/gtest.h>

#include "character/PSDImageAviUtl2Filter.h"
#include "character/PsdTestFiles.h"

using namespace p2;
using namespace p2::test;

namespace {

class PsdRender : public ::testing::Test {
 protected:
  void Load(const std::vector<TPsdLayerSpec>& panel, int width = 4, int height = 3) {
    TPsdBuilder builder;
    builder.Width = width;
    builder.Height = height;
    builder.Layers = TopDown(panel);
    file = dir.Save(builder);
    image.LoadFromFile(file);
  }
  std::vector<uint32_t> Row(int y) {
    const Bitmap& bitmap = image.Bitmap();
    std::vector<uint32_t> row;
    for (int x = 0; x < bitmap.Width(); ++x) row.push_back(bitmap.Pixel(x, y));
    return row;
  }
  TPsdTempDir dir;
  std::filesystem::path file;
  TPSDImageAviUtl2Filter image;
};

constexpr uint32_t W = kPsdBackground;

}  // namespace

TEST_F(PsdRender, LayersPartlyOutsideAreClipped) {
  const std::vector<uint32_t> pixels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
  Load({PixelLayer("left-top", -1, -1, 3, 2, pixels), PixelLayer("right", 3, 1, 3, 2, pixels)});
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{0xFF000005, 0xFF000006, W, W}));
  EXPECT_EQ(Row(1), (std::vector<uint32_t>{W, W, W, 0xFF000001}));
  EXPECT_EQ(Row(2), (std::vector<uint32_t>{W, W, W, 0xFF000004}));
  EXPECT_TRUE(image.Rendered());
}

TEST_F(PsdRender, HiddenGroupsHideTheirChildrenAndGroupsDrawNothing) {
  Load({GroupOpen("hidden", false), SolidLayer("a", 0, 0, 1, 1, 0xFF0000FF), GroupEnd(), GroupOpen("shown"),
        SolidLayer("b", 1, 0, 1, 1, 0xFF00FF00), [] {
          TPsdLayerSpec c = SolidLayer("c", 2, 0, 1, 1, 0xFFFF0000);
          c.Flags = 2;
          return c;
        }(),
        GroupEnd()});
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{W, 0xFF00FF00, W, W}));
  // Only the drawn layer was decoded.
  EXPECT_FALSE(image.Layers()[5]->FImageLoaded) << "a in the hidden group";
  EXPECT_TRUE(image.Layers()[2]->FImageLoaded) << "b";
  EXPECT_FALSE(image.Layers()[1]->FImageLoaded) << "hidden c";
}

TEST_F(PsdRender, LoadingDecodesNoPlanes) {
  Load({SolidLayer("a", 0, 0, 4, 3, 0xFF123456), SolidLayer("b", 0, 0, 4, 3, 0xFF654321)});
  for (const auto& layer : image.Layers()) {
    EXPECT_FALSE(layer->FImageLoaded);
    for (const auto& channel : layer->FChannels) EXPECT_TRUE(channel->FImage.empty());
  }
  EXPECT_EQ(image.Bitmap().Pixel(0, 0), 0xFF123456u);
  EXPECT_TRUE(image.Layers()[0]->FImageLoaded) << "b lies under a and is drawn too";
}

TEST_F(PsdRender, DeletedFileLeavesAWhiteTransparentPicture) {
  Load({SolidLayer("a", 0, 0, 4, 3, 0xFF123456)});
  std::filesystem::remove(file);
  image.Render();
  EXPECT_FALSE(image.Rendered());
  EXPECT_EQ(Row(1), std::vector<uint32_t>(4, W));
  std::vector<uint8_t> buffer(4 * 3 * 4, 0x55);
  image.RenderAviUtlFilter(buffer.data());
  EXPECT_EQ(buffer, std::vector<uint8_t>(4 * 3 * 4, 0x55));
}

TEST_F(PsdRender, BufferRenderingIsRgbaOnZero) {
  Load({SolidLayer("half", 0, 0, 1, 1, 0x80402010), SolidLayer("a", 1, 0, 1, 1, 0xFF112233)});
  std::vector<uint8_t> buffer(4 * 3 * 4, 0x55);
  image.RenderAviUtlFilter(buffer.data());
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12),
            (std::vector<uint8_t>{0x20, 0x10, 0x08, 0x80, 0x11, 0x22, 0x33, 0xFF, 0, 0, 0, 0}));
  // Half-transparent colour is mixed with white in the bitmap.
  image.Render();
  EXPECT_EQ(image.Bitmap().Pixel(0, 0), 0x809F8F87u);
}

TEST_F(PsdRender, LayerWithoutAlphaPlaneIsOpaqueAndPlanesEndingEarlyKeepPreviousBytes) {
  TPsdLayerSpec opaque = SolidLayer("opaque", 0, 0, 2, 1, 0x00ABCDEF);
  opaque.Channels.erase(opaque.Channels.begin());  // no alpha plane
  // A mask channel listed first with a 1 x 1 plane ends the assembly of every
  // other pixel: they keep the bytes of the pixel before.
  TPsdLayerSpec early = PixelLayer("early", 0, 1, 2, 1, {0xFF102030, 0xFF405060});
  early.MaskLength = 20;
  early.MaskTop = 1, early.MaskRight = 1, early.MaskBottom = 2;
  early.Channels.insert(early.Channels.begin(), TPsdChannelSpec{-2, {0x01}, 0, std::nullopt});
  Load({opaque, early});
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{0xFFABCDEF, 0xFFABCDEF, W, W}));
  EXPECT_EQ(Row(1), (std::vector<uint32_t>{0xFF102030, 0xFF102030, W, W}));
}

TEST_F(PsdRender, PackBitsEdgeCasesAndZip) {
  // One 4 x 1 layer per case; the alpha plane is raw and opaque, the three
  // colour planes share the bytes under test.
  struct Case {
    std::string name;
    std::vector<uint8_t> row;  // PackBits bytes of the single row
    uint32_t expected[4];      // decoded grey levels as pixels
  };
  auto grey = [](uint8_t v) { return 0xFF000000u | v * 0x010101u; };
  const Case cases[] = {
      {"repeat overruns width", {0xFA, 7}, {grey(7), grey(7), grey(7), grey(7)}},
      {"literal overruns width", {5, 1, 2, 3, 4, 5, 6}, {grey(1), grey(2), grey(3), grey(4)}},
      {"no-op header", {0x80, 0xFF, 9}, {grey(9), grey(9), grey(0), grey(0)}},
      {"short row keeps zeros", {0, 42}, {grey(42), grey(0), grey(0), grey(0)}},
      {"run cut by the count", {0x01, 5}, {grey(5), grey(0), grey(0), grey(0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPsdLayerSpec layer = SolidLayer("p", 0, 0, 4, 1, 0xFF000000, 0);
    for (auto& channel : layer.Channels) {
      if (channel.Id < 0) continue;
      std::vector<uint8_t> encoded = {0, static_cast<uint8_t>(c.row.size())};
      encoded.insert(encoded.end(), c.row.begin(), c.row.end());
      channel.Compression = 1;
      channel.Encoded = encoded;
    }
    Load({layer}, 4, 1);
    EXPECT_EQ(Row(0), std::vector<uint32_t>(c.expected, c.expected + 4));
  }
  // The row count decides where the next row starts, whatever the runs say.
  TPsdLayerSpec two = SolidLayer("two", 0, 0, 2, 2, 0xFF000000, 0);
  for (auto& channel : two.Channels) {
    if (channel.Id < 0) continue;
    channel.Compression = 1;
    channel.Encoded = std::vector<uint8_t>{0, 2, 0, 2, 0xFF, 3, 0xFF, 4};
  }
  TPsdLayerSpec zip = SolidLayer("zip", 2, 0, 2, 2, 0xFF000000, 0);
  for (auto& channel : zip.Channels) {
    if (channel.Id < 0) continue;
    channel.Compression = 2;
    channel.Encoded = std::vector<uint8_t>{0x78, 0x9C, 1, 2, 3};
  }
  Load({two, zip}, 4, 2);
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{grey(3), grey(3), grey(0), grey(0)}));
  EXPECT_EQ(Row(1), (std::vector<uint32_t>{grey(4), grey(4), grey(0), grey(0)}));
}

TEST_F(PsdRender, LayerAloneInItsOwnBitmap) {
  TPsdLayerSpec masked = SolidLayer("masked", 1, 1, 2, 1, 0xFF112233);
  masked.MaskLength = 20;
  masked.MaskRight = 1, masked.MaskBottom = 1;
  masked.Channels.push_back({-2, {0xFF}, 0, std::nullopt});
  Load({SolidLayer("a", 2, 1, 2, 2, 0x80112233), masked});
  Bitmap bitmap;
  ASSERT_TRUE(image.Layers()[1]->ImageToBitmap(bitmap));
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Pixel(0, 0), BlendNormal().Pixel(0x80112233, W));
  EXPECT_FALSE(image.Layers()[0]->ImageToBitmap(bitmap)) << "five channels";
  EXPECT_FALSE(image.LayerRoot().ImageToBitmap(bitmap)) << "no channels";
}
