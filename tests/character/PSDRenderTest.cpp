/*
 * Checks how TPSDImageAviUtl2Filter draws loaded files, into its Bitmap over kPsdBackground and,
 * through RenderAviUtlFilter, into a caller's RGBA byte buffer over zero. Bitmap() draws when
 * asked: tests read it right after loading, and planes are decoded only for layers that are drawn.
 * Tests cover clipping, group and layer visibility, PackBits and ZIP edge cases, short or deleted
 * files, thread counts, partial redraws after visibility switches, and blank pictures. The last
 * two tests rebuild each expected pixel from the image's own blend functions and demand exact
 * equality.
 */
#include <gtest/gtest.h>

#include "character/PSDImageAviUtl2Filter.h"
#include "character/PsdTestFiles.h"

using namespace p2;
using namespace p2test;

namespace {

class PsdRender : public ::testing::Test {
 protected:
  // The panel is listed top layer first, and the file path is kept for tests that delete or reload
  // it.
  void Load(const std::vector<TPsdLayerSpec>& panel, int width = 4, int height = 3) {
    TPsdBuilder builder;
    builder.Width = width;
    builder.Height = height;
    builder.Layers = TopDown(panel);
    file = dir.Save(builder);
    image.LoadFromFile(file);
  }
  // Reading the bitmap can trigger the drawing.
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

// The colour of every bitmap pixel no layer draws on.
constexpr uint32_t W = kPsdBackground;

}  // namespace

// Both layers hold 3 x 2 pixels, 1 to 3 on the first row and 4 to 6 on the second. At (-1,-1) only
// 5 and 6 fall inside, at x 0 and 1 of row 0. At x 3 only column 0 fits, so 1 and 4 land on rows 1
// and 2.
TEST_F(PsdRender, LayersPartlyOutsideAreClipped) {
  const std::vector<uint32_t> pixels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
  Load({PixelLayer("left-top", -1, -1, 3, 2, pixels), PixelLayer("right", 3, 1, 3, 2, pixels)});
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{0xFF000005, 0xFF000006, W, W}));
  EXPECT_EQ(Row(1), (std::vector<uint32_t>{W, W, W, 0xFF000001}));
  EXPECT_EQ(Row(2), (std::vector<uint32_t>{W, W, W, 0xFF000004}));
  EXPECT_TRUE(image.Rendered());
}

// In file order the layers are: shown end, c, b, shown opener, hidden end, a, hidden opener. That
// is why the indexes below are 5, 2 and 1.
TEST_F(PsdRender, HiddenGroupsHideTheirChildrenAndGroupsDrawNothing) {
  Load({GroupOpen("hidden", false), SolidLayer("a", 0, 0, 1, 1, 0xFF0000FF), GroupEnd(), GroupOpen("shown"),
        SolidLayer("b", 1, 0, 1, 1, 0xFF00FF00),
        [] {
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

// After loading, no layer is decoded and every plane is empty; drawing decodes them.
TEST_F(PsdRender, LoadingDecodesNoPlanes) {
  Load({SolidLayer("a", 0, 0, 4, 3, 0xFF123456), SolidLayer("b", 0, 0, 4, 3, 0xFF654321)});
  for (const auto& layer : image.Layers()) {
    EXPECT_FALSE(layer->FImageLoaded);
    for (const auto& channel : layer->FChannels) EXPECT_TRUE(channel->FImage.empty());
  }
  EXPECT_EQ(image.Bitmap().Pixel(0, 0), 0xFF123456u);
  EXPECT_TRUE(image.Layers()[0]->FImageLoaded) << "b lies under a and is drawn too";
}

// Rendering after the file is gone throws nothing but marks the rendering failed and leaves the
// bitmap blank. RenderAviUtlFilter then writes nothing, so the buffer keeps its 0x55 fill.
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

// The buffer holds R, G, B, A bytes with colour scaled by alpha. 0x40 at alpha 0x80 gives 0x40 *
// 128 / 255, about 0x20, and an empty pixel is all zero.
TEST_F(PsdRender, BufferRenderingIsRgbaOnZero) {
  Load({SolidLayer("half", 0, 0, 1, 1, 0x80402010), SolidLayer("a", 1, 0, 1, 1, 0xFF112233)});
  std::vector<uint8_t> buffer(4 * 3 * 4, 0x55);
  image.RenderAviUtlFilter(buffer.data());
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12),
            (std::vector<uint8_t>{0x20, 0x10, 0x08, 0x80, 0x11, 0x22, 0x33, 0xFF, 0, 0, 0, 0}));
  // Half-transparent colour is mixed with white in the bitmap.
  image.Render();
  // Each colour is halfway to white: (0x40 + 0xFF) / 2 gives 0x9F, 0x20 gives 0x8F and 0x10 gives
  // 0x87, while alpha stays 0x80.
  EXPECT_EQ(image.Bitmap().Pixel(0, 0), 0x809F8F87u);
}

TEST_F(PsdRender, LayerWithoutAlphaPlaneIsOpaqueAndPlanesEndingEarlyKeepPreviousBytes) {
  // Its alpha byte is 0 and its alpha plane is removed, yet it is drawn with alpha 0xFF.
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

// Every case's colour planes hold one PackBits row; what each decodes to shows how overlong runs,
// no-op headers and short rows are handled.
TEST_F(PsdRender, PackBitsEdgeCasesAndZip) {
  // One 4 x 1 layer per case; the alpha plane is raw and opaque, the three
  // colour planes share the bytes under test.
  struct Case {
    std::string name;
    std::vector<uint8_t> row;  // PackBits bytes of the single row
    uint32_t expected[4];      // decoded grey levels as pixels
  };
  // A grey level v spread over red, green and blue at full alpha.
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
      // The row's byte count comes first as a 16-bit big-endian value, then the row's bytes.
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
    // Two row counts of 2, then the rows: 0xFF repeats the next byte twice, giving 3, 3 and then
    // 4, 4.
    channel.Encoded = std::vector<uint8_t>{0, 2, 0, 2, 0xFF, 3, 0xFF, 4};
  }
  TPsdLayerSpec zip = SolidLayer("zip", 2, 0, 2, 2, 0xFF000000, 0);
  for (auto& channel : zip.Channels) {
    if (channel.Id < 0) continue;
    channel.Compression = 2;
    // A compressed stream that yields no pixels leaves the colour planes at zero, so the zip layer
    // draws grey(0) under its opaque alpha.
    channel.Encoded = std::vector<uint8_t>{0x78, 0x9C, 1, 2, 3};
  }
  Load({two, zip}, 4, 2);
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{grey(3), grey(3), grey(0), grey(0)}));
  EXPECT_EQ(Row(1), (std::vector<uint32_t>{grey(4), grey(4), grey(0), grey(0)}));
}

// In file order, index 0 is the masked layer and index 1 is the half-transparent "a".
TEST_F(PsdRender, LayerAloneInItsOwnBitmap) {
  TPsdLayerSpec masked = SolidLayer("masked", 1, 1, 2, 1, 0xFF112233);
  masked.MaskLength = 20;
  masked.MaskRight = 1, masked.MaskBottom = 1;
  masked.Channels.push_back({-2, {0xFF}, 0, std::nullopt});
  Load({SolidLayer("a", 2, 1, 2, 2, 0x80112233), masked});
  Bitmap bitmap;
  // The bitmap holds only this layer at its own 2 x 2 size, blended over the background alone and
  // not over the masked layer beside it.
  ASSERT_TRUE(image.Layers()[1]->ImageToBitmap(bitmap));
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Pixel(0, 0), BlendNormal().Pixel(0x80112233, W));
  // ImageToBitmap refuses the masked layer's five channels and the root's none.
  EXPECT_FALSE(image.Layers()[0]->ImageToBitmap(bitmap)) << "five channels";
  EXPECT_FALSE(image.LayerRoot().ImageToBitmap(bitmap)) << "no channels";
}

TEST_F(PsdRender, ChannelsShorterThanTheirRowsKeepTheRowsPresent) {
  // 3 x 3 colour planes promising three rows of 2 bytes: row 0 whole, row 1
  // cut after its header byte's first literal, row 2 missing.
  auto grey = [](uint8_t v) { return 0xFF000000u | v * 0x010101u; };
  TPsdLayerSpec packed = SolidLayer("packed", 0, 0, 3, 3, 0xFF000000, 0);
  TPsdLayerSpec raw = SolidLayer("raw", 3, 0, 3, 3, 0xFF000000, 0);
  // The three row counts are 2, 3 and 2. Row 0's 0xFE repeats 9 three times. Row 1 starts a
  // literal of two bytes but holds only the 4 before the data ends, and row 2 has no bytes left.
  for (auto& channel : packed.Channels) {
    if (channel.Id < 0) continue;
    channel.Compression = 1;
    channel.Encoded = std::vector<uint8_t>{0, 2, 0, 3, 0, 2, 0xFE, 9, 1, 4};
  }
  // Only 4 of the 9 raw bytes exist: row 0 gets 1, 2 and 3, row 1 starts with 4, and the rest stay
  // zero.
  for (auto& channel : raw.Channels) {
    if (channel.Id < 0) continue;
    channel.Encoded = std::vector<uint8_t>{1, 2, 3, 4};
  }
  Load({packed, raw}, 6, 3);
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{grey(9), grey(9), grey(9), grey(1), grey(2), grey(3)}));
  EXPECT_EQ(Row(1), (std::vector<uint32_t>{grey(4), grey(0), grey(0), grey(4), grey(0), grey(0)}));
  EXPECT_EQ(Row(2), std::vector<uint32_t>(6, grey(0)));
}

TEST_F(PsdRender, SmallChannelsOfAHugeLayerTakeLittleMemory) {
  // 20000 x 10000 pixels from one row of data per plane: what is stored is
  // bounded by what the bytes can hold, not by the layer's size.
  TPsdLayerSpec huge;
  huge.Name = "huge";
  huge.Right = 20000;
  huge.Bottom = 10000;
  for (int id : {-1, 0, 1, 2}) {
    // 10000 row counts of zero, except the first row's count of 2.
    std::vector<uint8_t> packed(2 * 10000, 0);
    packed[1] = 2;
    packed.insert(packed.end(), {0x81, static_cast<uint8_t>(id < 0 ? 0xFF : 7)});  // 128 bytes
    huge.Channels.push_back({id, {}, 1, packed});
  }
  Load({huge}, 4, 2);
  TPsdFileLayer& layer = *image.Layers()[0];
  layer.LoadImage();
  // Only the one row with data is stored per plane, not 10000.
  for (const auto& channel : layer.FChannels) EXPECT_LE(channel->FImage.Rows(), 2) << channel->FMode;
  EXPECT_EQ(Row(0), (std::vector<uint32_t>{0xFF070707, 0xFF070707, 0xFF070707, 0xFF070707}));
  // The layer's second row has no data, so its alpha is zero and the background shows.
  EXPECT_EQ(Row(1), std::vector<uint32_t>(4, W));
}

TEST_F(PsdRender, PicturesAreTheSameWhateverTheThreadCount) {
  constexpr int kWidth = 12, kHeight = 90;
  // Pixel values repeat in threes, so PackBits finds short runs.
  auto pixels = [](int width, int height, uint32_t seed) {
    std::vector<uint32_t> out;
    for (int i = 0; i < width * height; ++i) out.push_back((seed + static_cast<uint32_t>(i / 3)) * 0x9E3779B1u);
    return out;
  };
  // Layers of every drawn blend mode, raw and PackBits, partly outside; with
  // `masks`, some have a small mask plane listed first, so that pixels keep
  // bytes of the pixels before them.
  auto picture = [&](bool masks) {
    std::vector<TPsdLayerSpec> panel;
    const char* const keys[] = {"norm", "mul ", "over", "scrn", "lbrn", "lddg"};
    // Widths and heights vary per layer, and left and top edges run from negative to past the
    // picture. Every third layer gets a different last argument from the rest.
    for (int i = 0; i < 24; ++i) {
      const int width = 9 + i % 4, height = 20 + (i * 7) % 50;
      TPsdLayerSpec layer = PixelLayer("l" + std::to_string(i), i % 7 - 3, (i * 13) % 80 - 10, width, height,
                                       pixels(width, height, static_cast<uint32_t>(i)), i % 3 == 0 ? 0 : 1);
      layer.BlendKey = keys[i % 6];
      if (masks && i % 8 == 5) {
        layer.MaskLength = 20;
        layer.MaskRight = 2, layer.MaskBottom = 2;
        layer.Channels.insert(layer.Channels.begin(), TPsdChannelSpec{-2, {1, 2, 3, 4}, 0, std::nullopt});
      }
      panel.push_back(layer);
    }
    TPsdBuilder builder;
    builder.Width = kWidth;
    builder.Height = kHeight;
    builder.Layers = TopDown(panel);
    return builder;
  };
  struct Result {
    std::vector<Bitmap> bitmaps;
    std::vector<std::vector<uint8_t>> buffers;
    std::string error;
  };
  const std::vector<TPsdBuilder> builders = {picture(false), picture(true)};
  const auto cut = dir.Path() / "cut.psd";
  // Renders both pictures into a bitmap and a buffer, and the cut file into a buffer, with the
  // thread count set. The count goes back to 0 before returning so later tests do not run under
  // it.
  auto render = [&](int threads) {
    SetPsdRenderThreads(threads);
    Result result;
    for (size_t k = 0; k < builders.size(); ++k) {
      const auto saved = dir.Save(builders[k], "p" + std::to_string(k) + ".psd");
      TPSDImageAviUtl2Filter loaded;
      loaded.LoadFromFile(saved);
      result.bitmaps.push_back(loaded.Bitmap());
      TPSDImageAviUtl2Filter buffered;
      buffered.LoadFromFile(saved);
      result.buffers.emplace_back(kWidth * kHeight * 4, 0);
      buffered.RenderAviUtlFilter(result.buffers.back().data());
    }
    // A file cut short after it was loaded: the top layers' data is gone, the
    // layers below the first of them are drawn.
    const std::vector<uint8_t> bytes = builders[0].Build();
    SaveBytes(cut.string(), bytes);
    TPSDImageAviUtl2Filter truncated;
    truncated.LoadFromFile(cut);
    // Removes the merged picture's kWidth * kHeight * 3 bytes plus 3006 more from the end of the
    // file after loading.
    SaveBytes(cut.string(), std::vector<uint8_t>(bytes.begin(), bytes.end() - (kWidth * kHeight * 3 + 2 + 4 + 3000)));
    result.buffers.emplace_back(kWidth * kHeight * 4, 0);
    try {
      truncated.RenderAviUtlFilter(result.buffers.back().data());
    } catch (const EPSDError& e) {
      result.error = e.what();
    }
    // The cut file's rendering is marked failed even though lower layers were drawn into the
    // buffer.
    EXPECT_FALSE(truncated.Rendered());
    SetPsdRenderThreads(0);
    return result;
  };
  const Result one = render(1);
  // The single-thread run is the reference; the error and the partly drawn buffer must both be
  // present.
  EXPECT_FALSE(one.error.empty()) << "the cut file fails at a layer whose data is missing";
  EXPECT_NE(one.buffers.back(), std::vector<uint8_t>(kWidth * kHeight * 4, 0));
  for (int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    const Result many = render(threads);
    // Bitmaps, buffers and the error text must match the one-thread result exactly, whatever the
    // thread count.
    EXPECT_TRUE(many.bitmaps == one.bitmaps);
    EXPECT_EQ(many.buffers, one.buffers);
    EXPECT_EQ(many.error, one.error);
  }
}

TEST_F(PsdRender, RenderingAgainDrawsOnlyWhatChangedAndTheSamePicture) {
  constexpr int kWidth = 40, kHeight = 60;
  // Overlapping layers of several blend modes with soft edges, in groups,
  // some partly outside.
  std::vector<TPsdLayerSpec> panel;
  const char* const keys[] = {"norm", "mul ", "over", "scrn", "norm"};
  for (int g = 0; g < 3; ++g) {
    panel.push_back(GroupOpen("g" + std::to_string(g)));
    for (int k = 0; k < 5; ++k) {
      const int i = g * 5 + k, width = 10 + i % 7, height = 8 + (i * 5) % 13;
      std::vector<uint32_t> pixels;
      // Every fifth pixel has alpha 0x40, other multiples of three are clear and the rest opaque,
      // so layers have soft and clear edges.
      for (int p = 0; p < width * height; ++p)
        pixels.push_back((p % 5 == 0   ? 0x40u
                          : p % 3 == 0 ? 0u
                                       : 0xFFu)
                             << 24 |
                         (static_cast<uint32_t>(i * 97 + p) * 0x10305u & 0xFFFFFF));
      TPsdLayerSpec layer =
          PixelLayer("l" + std::to_string(i), (i * 11) % 36 - 4, (i * 17) % 56 - 4, width, height, pixels);
      layer.BlendKey = keys[k];
      panel.push_back(layer);
    }
    panel.push_back(GroupEnd());
  }
  Load(panel, kWidth, kHeight);
  image.Render();
  // Only nodes with a real layer other than the root can be switched.
  std::vector<TPsdFileTree*> nodes;
  for (const auto& node : image.TreeLists())
    if (node->FLayer != nullptr && node->FLayer != &image.LayerRoot()) nodes.push_back(node);
  uint32_t seed = 7;
  int partial = 0;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    // One, two or three switches (groups switch five layers), drawn apart
    // when they overlap too.
    for (int k = 0; k <= step % 3; ++k) {
      // A fixed linear congruential sequence, so every run switches the same nodes.
      seed = seed * 1103515245u + 12345u;
      TPsdFileTree* node = nodes[(seed >> 8) % nodes.size()];
      node->SetVisible(!node->FVisible);
    }
    image.Render();
    const TRowRange rows = image.ChangedRows();
    // Counts renderings whose changed rows are fewer than the picture's height.
    if (rows.End - rows.Begin < kHeight) ++partial;
    TPSDImageAviUtl2Filter fresh;
    fresh.LoadFromFile(file);
    // A fresh load given the same visibility string draws everything from scratch and must equal
    // the partly redrawn bitmap.
    fresh.SetLayerVisibleString(image.GetLayerVisibleString());
    ASSERT_TRUE(image.Bitmap() == fresh.Bitmap());
  }
  EXPECT_GT(partial, 20) << "most switches draw a part of the picture again";
  // Nothing changed: nothing drawn.
  image.Render();
  // With no switch since the last rendering, the changed range is empty.
  EXPECT_EQ(image.ChangedRows().End - image.ChangedRows().Begin, 0);
}

// A file with no layers still renders a full-size picture of background colour.
TEST_F(PsdRender, PictureWithoutLayersIsBlank) {
  constexpr int kWidth = 4096, kHeight = 2048;
  const auto blank = dir.Path() / "blank.psd";
  SaveBytes(blank.string(), BlankPsdBytes(kWidth, kHeight));
  image.LoadFromFile(blank);
  EXPECT_EQ(image.Layers().Count(), 0);
  const Bitmap& picture = image.Bitmap();
  EXPECT_TRUE(image.Rendered());
  ASSERT_EQ(picture.Width(), kWidth);
  ASSERT_EQ(picture.Height(), kHeight);
  const uint8_t* memory = picture.Bits();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, 0}, std::pair{kWidth / 2, kHeight / 2},
                      std::pair{kWidth - 1, kHeight - 1}})
    EXPECT_EQ(picture.Pixel(x, y), kPsdBackground);
  image.Render();
  // Rendering again at the same size reuses the bitmap's buffer.
  EXPECT_EQ(image.Bitmap().Bits(), memory) << "a rendering of the same size keeps its memory";
}

// Drawing skips long transparent runs, writes long opaque runs of a normal
// layer straight into the picture and blends the rest several pixels at a
// time. Each pixel must still be what the blend's pixel function gives:
// a layer of every mode, opacity and mask placement, whose rows hold runs
// just under and over the length that counts as long, single pixels of
// alpha 1, 128 and 254 and a gradient, over a base of every alpha.
TEST(PsdDraw, EveryPixelIsThePixelFunctionsResult) {
  constexpr int kWidth = 72, kLayerWidth = 80, kLeft = -3;
  // Each row's runs add up to 80 pixels, the layer's width.
  const std::vector<std::vector<std::pair<int, uint8_t>>> runs = {
      {{20, 0}, {20, 255}, {1, 128}, {3, 255}, {2, 0}, {1, 1}, {1, 254}, {17, 255}, {15, 0}},
      {{15, 0}, {16, 255}, {16, 0}, {15, 255}, {18, 1}},
      {{80, 255}},
      {{40, 0}, {1, 128}, {39, 0}},
      {{16, 255}, {1, 0}, {16, 255}, {1, 255}, {16, 0}, {30, 254}},
  };
  // The layer covers rows 0 to 4; row 5 shows the base alone.
  const int height = static_cast<int>(runs.size()) + 1;  // a row the layer does not reach
  std::vector<uint32_t> top;
  for (size_t y = 0; y < runs.size(); ++y)
    for (const auto& [length, alpha] : runs[y])
      for (int k = 0; k < length; ++k) {
        const uint32_t x = static_cast<uint32_t>(top.size() % kLayerWidth);
        // The colour varies with the column and row, and the alpha comes from the run.
        top.push_back(uint32_t{alpha} << 24 | ((x * 53 + static_cast<uint32_t>(y) * 97) * 0x10307u & 0xFFFFFF));
      }
  ASSERT_EQ(top.size(), runs.size() * kLayerWidth);
  for (int x = 0; x < kLayerWidth; ++x)
    top[3 * kLayerWidth + static_cast<size_t>(x)] |= static_cast<uint32_t>(x > 60 ? x * 4 : 0) << 24;
  std::vector<uint32_t> base;
  // The base cycles through seven alphas, so each layer pixel lands on various base alphas.
  const uint32_t baseAlpha[] = {255, 0, 128, 1, 254, 255, 255};
  for (int i = 0; i < kWidth * height; ++i)
    base.push_back(baseAlpha[i % 7] << 24 | (static_cast<uint32_t>(i) * 0x9E3779B1u >> 8));

  TPsdTempDir dir;
  // Keys that the other draw paths may not handle, plus an unknown one.
  const char* const keys[] = {"norm", "mul ", "scrn", "lddg", "lbrn", "over", "diss", "pass", "abcd"};
  for (const char* key : keys)
    for (uint8_t opacity : std::initializer_list<uint8_t>{0, 1, 128, 254, 255})
      for (int mask : {0, 1, 2}) {  // none, listed last, listed first
        SCOPED_TRACE(::testing::Message() << key << ", opacity " << int{opacity} << ", mask " << mask);
        TPsdLayerSpec layer = PixelLayer("top", kLeft, 0, kLayerWidth, static_cast<int>(runs.size()), top, opacity % 2);
        layer.BlendKey = key;
        layer.Opacity = opacity;
        if (mask != 0) {
          layer.MaskLength = 20;
          layer.MaskLeft = kLeft, layer.MaskRight = kLeft + kLayerWidth;
          layer.MaskBottom = static_cast<int>(runs.size());
          // The mask covers the whole layer rectangle at 0x40. The mask != 0 cases put it after or
          // before the colour planes.
          const TPsdChannelSpec plane{-2, std::vector<uint8_t>(top.size(), 0x40), 0, std::nullopt};
          layer.Channels.insert(mask == 1 ? layer.Channels.end() : layer.Channels.begin(), plane);
        }
        TPsdBuilder builder;
        builder.Width = kWidth;
        builder.Height = height;
        builder.Layers = {PixelLayer("base", 0, 0, kWidth, height, base), layer};
        TPSDImageAviUtl2Filter image;
        image.LoadFromFile(dir.Save(builder));
        const TPsdFileLayer& drawn = *image.Layers()[1];
        const TBlendFunc bitmapBlend = image.BlendModeBMPFuncs()[drawn.FBlendMode];
        const TBlendFunc bufferBlend = image.BlendModeFilterFuncs()[drawn.FBlendMode];
        const Bitmap& picture = image.Bitmap();
        std::vector<uint8_t> buffer(static_cast<size_t>(kWidth * height * 4), 0x55);
        image.RenderAviUtlFilter(buffer.data());
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < kWidth; ++x) {
            // Expected bitmap pixel: the base blended normally over the background, then the
            // layer's mode applied. Expected buffer pixel: the same over zero. Off the layer, the
            // source is 0.
            const uint32_t under = base[static_cast<size_t>(y * kWidth + x)];
            const bool inLayer = y < static_cast<int>(runs.size());
            // The layer starts at -3, so picture column x is layer column x + 3.
            const uint32_t source = inLayer ? top[static_cast<size_t>(y * kLayerWidth + x - kLeft)] : 0;
            ASSERT_EQ(picture.Pixel(x, y), bitmapBlend.Pixel(source, BlendNormal().Pixel(under, kPsdBackground)))
                << x << "," << y;
            const uint8_t* p = &buffer[static_cast<size_t>(y * kWidth + x) * 4];
            // Reassembles the buffer's R, G, B, A bytes into the bitmap's A, R, G, B word.
            const uint32_t got = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            ASSERT_EQ(got, bufferBlend.Pixel(source, BlendNormal().Pixel(under, 0))) << x << "," << y;
          }
      }
}

// Layers below an opaque normal layer are left out where it covers them.
// A stack of layers of several modes whose opaque spans start and end
// anywhere, some fully opaque and some not, gives every pixel the layers'
// pixel functions applied bottom-up, in the bitmap and in the buffer.
TEST(PsdDraw, LayersUnderOpaqueLayersGiveThePixelFunctionsResult) {
  constexpr int kWidth = 100, kHeight = 7;
  struct Spec {
    const char* key;
    int left, width;
    // Exclusive range of columns; each row starts its opaque span one column later.
    int opaqueFrom, opaqueTo;  // layer columns of alpha 255; the rest alternates 0 and 90
  };
  const Spec specs[] = {{"norm", 0, 100, 0, 100}, {"mul ", 5, 90, 3, 70},  {"norm", -7, 60, 10, 59},
                        {"over", 20, 70, 0, 70},  {"norm", 33, 50, 1, 47}, {"scrn", 40, 40, 0, 40},
                        {"norm", 2, 97, 30, 97},  {"lddg", 0, 100, 50, 51}};
  std::vector<TPsdLayerSpec> layers;
  std::vector<std::vector<uint32_t>> pixels;
  for (size_t n = 0; n < std::size(specs); ++n) {
    const Spec& spec = specs[n];
    std::vector<uint32_t> layer;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < spec.width; ++x) {
        const bool opaque = x >= spec.opaqueFrom + y && x < spec.opaqueTo;
        const uint32_t alpha = opaque ? 255 : (x % 3 == 0 ? 0 : 90);
        const uint32_t colour = (static_cast<uint32_t>(x * 31 + y * 7) + static_cast<uint32_t>(n) * 0x51) * 0x20409u;
        layer.push_back(alpha << 24 | (colour & 0xFFFFFF));
      }
    TPsdLayerSpec spec2 = PixelLayer("l" + std::to_string(n), spec.left, 0, spec.width, kHeight, layer);
    spec2.BlendKey = spec.key;
    layers.push_back(spec2);
    pixels.push_back(std::move(layer));
  }
  TPsdBuilder builder;
  builder.Width = kWidth;
  builder.Height = kHeight;
  // The specs go in without TopDown, so specs[0] is the bottom layer and image.Layers()[n] is spec
  // n.
  builder.Layers = layers;
  TPsdTempDir dir;
  TPSDImageAviUtl2Filter image;
  image.LoadFromFile(dir.Save(builder));
  const Bitmap& picture = image.Bitmap();
  std::vector<uint8_t> buffer(kWidth * kHeight * 4, 0x55);
  image.RenderAviUtlFilter(buffer.data());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Starts from the background for the bitmap and from zero for the buffer, and applies each
      // layer covering the column from the bottom up. The result must equal what the image drew,
      // covered layers included.
      uint32_t bitmapPixel = kPsdBackground, bufferPixel = 0;
      for (size_t n = 0; n < std::size(specs); ++n) {
        const int column = x - specs[n].left;
        if (column < 0 || column >= specs[n].width) continue;
        const uint32_t source = pixels[n][static_cast<size_t>(y * specs[n].width + column)];
        const TPsdFileBlandType mode = image.Layers()[static_cast<int>(n)]->FBlendMode;
        bitmapPixel = image.BlendModeBMPFuncs()[mode].Pixel(source, bitmapPixel);
        bufferPixel = image.BlendModeFilterFuncs()[mode].Pixel(source, bufferPixel);
      }
      ASSERT_EQ(picture.Pixel(x, y), bitmapPixel) << x << "," << y;
      const uint8_t* p = &buffer[static_cast<size_t>(y * kWidth + x) * 4];
      ASSERT_EQ(uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2], bufferPixel) << x << "," << y;
    }
}
