/*
 * Checks how TPSDImage::LoadFromFile parses files built by TPsdBuilder. It covers the header,
 * layer records (names, blend keys, flags, groups, masks, blending ranges), channel offsets and
 * the JPEG thumbnail. Each test writes a file into the fixture's temporary directory and loads it
 * into the shared image. Layers() is indexed in file order, bottom layer first, which is the
 * reverse of the top-down list given to TopDown. Other tests feed refused, truncated or corrupted
 * bytes and accept only an EPSDError, usually with a set message, as the way to fail.
 */
#include <gtest/gtest.h>

#include "character/PSDImage.h"
#include "character/PsdFileResource.h"
#include "character/PsdTestFiles.h"

using namespace p2;
using namespace p2test;

namespace {

// Every feature the reader handles, in one small picture.
TPsdBuilder RichPicture() {
  // A 6 x 5 picture with a thumbnail, a Unicode-named layer with a multiply key, a group holding a
  // masked layer and a hidden layer that spills past every edge, and a full-size base layer
  // underneath.
  TPsdBuilder builder;
  builder.Width = 6;
  builder.Height = 5;
  // Every thumbnail pixel has one colour, so the decoded thumbnail can be checked at any point
  // against 0x20, 0x80 and 0xC0 within the JPEG error.
  std::vector<uint32_t> thumb(8 * 4, 0xFF2080C0);
  builder.ThumbnailJpeg = EncodeJpeg(8, 4, thumb);
  builder.ThumbnailWidth = 8;
  builder.ThumbnailHeight = 4;
  // Placed at left 1, top 1, three wide and two high, so the check that the layer is 3 wide tells
  // its colour size apart from its 2 x 2 mask.
  TPsdLayerSpec masked = SolidLayer("masked", 1, 1, 3, 2, 0xFF00FF00, 0);
  masked.MaskLength = 36;
  masked.MaskTop = 0, masked.MaskLeft = 0, masked.MaskBottom = 2, masked.MaskRight = 2;
  // The -2 channel holds the mask plane, four bytes for the 2 x 2 mask rectangle above.
  masked.Channels.push_back({-2, std::vector<uint8_t>(4, 0xFF), 1, std::nullopt});
  // The legacy name bytes and the Unicode name differ, so the test can show which one GetName
  // returns and that the legacy bytes are still kept.
  TPsdLayerSpec named = SolidLayer("\x82\xA0", 0, 0, 2, 2, 0x80FF0000);
  named.UnicodeName = "顔/*笑い";
  named.BlendKey = "mul ";
  // The group bracket puts "masked" and "hidden" inside G; TopDown reverses the list, so "base"
  // comes first in the file.
  builder.Layers = TopDown({named, GroupOpen("G"), masked, SolidLayer("hidden", -2, -2, 9, 9, 0xFF0000FF), GroupEnd(),
                            SolidLayer("base", 0, 0, 6, 5, 0xFFFFFFFF)});
  builder.Layers[2].Flags = 2;  // "hidden" (file order: base, end, hidden, masked, G, named)
  return builder;
}

// Each test gets a fresh directory and one image that is loaded again and again, so later loads in
// a test show what a reload keeps or replaces.
class PsdReader : public ::testing::Test {
 protected:
  // Files of the same name overwrite each other in the directory.
  std::filesystem::path Save(const TPsdBuilder& builder, const std::string& name = "picture.psd") {
    return dir.Save(builder, name);
  }
  TPsdTempDir dir;
  TPSDImage image;
};

}  // namespace

// Index 5 is "named", the top layer, because Layers() runs in file order.
TEST_F(PsdReader, ReadsRecordsNamesAndChannelOffsets) {
  image.LoadFromFile(Save(RichPicture()));
  EXPECT_EQ(image.Width(), 6);
  EXPECT_EQ(image.Height(), 5);
  ASSERT_EQ(image.Layers().Count(), 6);
  TPsdFileLayer& named = *image.Layers()[5];
  // The Unicode block wins over the legacy name, and its '/' and '*' come through as they are.
  EXPECT_EQ(named.GetName(), "顔/*笑い");
  EXPECT_EQ(named.FNameShifJis, "\x82\xA0");
  EXPECT_EQ(named.FBlendMode, btMul);
  EXPECT_EQ(named.FTransParent, 255);
  EXPECT_EQ(named.FChannels.Count(), 4);
  EXPECT_EQ(named.FChannels[0]->FColorType, ctAlpha);
  // The alpha channel's id of -1, read as an unsigned 16-bit value, gives 65535.
  EXPECT_EQ(named.FChannels[0]->FMode, 65535);
  // Index 4 is the group opener G (type 1) and index 1 is the group end (type 3).
  EXPECT_EQ(image.Layers()[4]->FLayerType, 1);
  EXPECT_EQ(image.Layers()[1]->FLayerType, 3);
  EXPECT_FALSE(image.Layers()[2]->GetVisible());
  // The hidden layer keeps its negative left edge of -2 and its full width of 9, though the
  // picture is only 6 wide.
  EXPECT_EQ(image.Layers()[2]->FChannels[0]->FLeft, -2);
  EXPECT_EQ(image.Layers()[2]->FChannels.GetWidth(), 9);

  // Channel data follows the records back to back.
  int32_t next = image.Layers()[0]->FChannels[0]->FImageAdr;
  for (const auto& layer : image.Layers())
    for (const auto& channel : layer->FChannels) {
      EXPECT_EQ(channel->FImageAdr, next);
      next += channel->FImageLength;
    }
  // A 36-byte mask goes to the -2 channel and the reader stays aligned.
  TPsdFileLayer& masked = *image.Layers()[3];
  EXPECT_EQ(masked.GetName(), "masked");
  // Alpha, three colour channels and the mask, in that order.
  ASSERT_EQ(masked.FChannels.Count(), 5);
  const TPsdFileChannel& mask = *masked.FChannels[4];
  EXPECT_EQ(mask.FColorType, ctMask);
  EXPECT_EQ(mask.GetWidth(), 2);
  EXPECT_EQ(mask.GetHeight(), 2);
  EXPECT_EQ(mask.FRectRight, 2);
  EXPECT_EQ(masked.FChannels.GetWidth(), 3) << "only colour channels give the layer's size";
}

// With no Unicode block, GetName converts the legacy bytes from code page 932.
TEST_F(PsdReader, NamesFromCodePage932WithoutUnicodeBlock) {
  TPsdBuilder builder;
  builder.Layers = {SolidLayer("\x82\xA0\x8A\xE7", 0, 0, 1, 1, 0xFF000000)};
  image.LoadFromFile(Save(builder));
  EXPECT_EQ(image.Layers()[0]->GetName(), "あ顔");
  // SetName then replaces the converted name.
  image.Layers()[0]->SetName("new");
  EXPECT_EQ(image.Layers()[0]->GetName(), "new");
}

// The layer count is written negated, and the three mask records of 20, 36 and 28 bytes must each
// be skipped by their own length, or the later names would be misread.
TEST_F(PsdReader, NegativeLayerCountAndMaskVariants) {
  TPsdBuilder builder;
  builder.NegativeLayerCount = true;
  TPsdLayerSpec short20 = SolidLayer("m20", 0, 0, 2, 2, 0xFF000000);
  short20.MaskLength = 20;
  short20.MaskRight = 1, short20.MaskBottom = 1;
  short20.Channels.push_back({-2, {0x7F}, 0, std::nullopt});
  TPsdLayerSpec noMaskChannel = SolidLayer("m36", 0, 0, 2, 2, 0xFF000000);
  noMaskChannel.MaskLength = 36;
  // This 36-byte record has no -2 channel, so the layer keeps four channels, however large its
  // mask rectangle claims to be.
  noMaskChannel.MaskRight = 30000;
  TPsdLayerSpec odd = SolidLayer("m28", 0, 0, 2, 2, 0xFF000000);
  odd.MaskLength = 28;
  builder.Layers = {short20, noMaskChannel, odd};
  image.LoadFromFile(Save(builder));
  ASSERT_EQ(image.Layers().Count(), 3);
  EXPECT_EQ(image.Layers()[0]->GetName(), "m20");
  // The 20-byte mask's 1 x 1 rectangle sizes the mask channel.
  EXPECT_EQ(image.Layers()[0]->FChannels[4]->GetWidth(), 1);
  EXPECT_EQ(image.Layers()[1]->GetName(), "m36");
  EXPECT_EQ(image.Layers()[1]->FChannels.Count(), 4);
  EXPECT_EQ(image.Layers()[2]->GetName(), "m28");
}

// The unknown key "abcd" maps to btNil, and the unknown 8BIM block "xyzw" with two data bytes is
// skipped by its length, so the Unicode name after it is still read.
TEST_F(PsdReader, UnknownBlendKeyAndUnknownBlocks) {
  TPsdBuilder builder;
  TPsdLayerSpec odd = SolidLayer("odd", 0, 0, 1, 1, 0xFF000000);
  odd.BlendKey = "abcd";
  odd.ExtraBlocks.push_back({'8', 'B', 'I', 'M', 'x', 'y', 'z', 'w', 0, 0, 0, 2, 9, 9});
  odd.UnicodeName = "after";
  TPsdLayerSpec colr = SolidLayer("c", 0, 0, 1, 1, 0xFF000000);
  colr.BlendKey = "colr";
  // A block signature other than 8BIM ends the record; the next record is read.
  colr.ExtraBlocks.push_back({'8', 'B', '6', '4', 'l', 'u', 'n', 'i', 0, 0, 0, 0});
  builder.Layers = {odd, colr, SolidLayer("last", 0, 0, 1, 1, 0xFF000000)};
  image.LoadFromFile(Save(builder));
  ASSERT_EQ(image.Layers().Count(), 3);
  EXPECT_EQ(image.Layers()[0]->FBlendMode, btNil);
  EXPECT_EQ(image.Layers()[0]->GetName(), "after");
  EXPECT_EQ(image.Layers()[1]->FBlendMode, btCol);
  EXPECT_EQ(image.Layers()[2]->GetName(), "last");
}

// ".PSD" in capitals is read, while the same bytes named ".png" load no layers and throw nothing.
TEST_F(PsdReader, ExtensionDecidesWhetherToRead) {
  const auto upper = Save(RichPicture(), "UPPER.PSD");
  image.LoadFromFile(upper);
  EXPECT_EQ(image.Layers().Count(), 6);
  const auto other = dir.Path() / "picture.png";
  std::filesystem::copy_file(upper, other);
  image.LoadFromFile(other);
  EXPECT_EQ(image.Layers().Count(), 0);
  EXPECT_EQ(image.FileName(), upper) << "keeps its former file name";
}

// Each case breaks one field of a file holding one 1 x 1 layer and expects an EPSDError whose text
// contains the message.
TEST_F(PsdReader, UnsupportedFilesAreRefusedClearly) {
  struct Case {
    std::function<void(TPsdBuilder&)> change;
    std::string message;
  };
  const Case cases[] = {
      {[](TPsdBuilder& b) { b.Signature = "8BPX"; }, "Not a PSD file"},
      {[](TPsdBuilder& b) { b.Version = 2; }, "PSD version 2 is not supported"},
      {[](TPsdBuilder& b) { b.Depth = 16; }, "PSD with 16 bits per channel is not supported"},
      {[](TPsdBuilder& b) { b.ColorMode = 4; }, "PSD colour mode 4 is not supported"},
      {[](TPsdBuilder& b) { b.Width = 30001; }, "is too large (at most 30000 pixels a side)"},
      {[](TPsdBuilder& b) { b.Layers[0].Right = 40000; }, "Layer 0: 40000 x 1 pixels is too large"},
      {[](TPsdBuilder& b) { b.Layers[0].Right = -5; }, "Layer 0: invalid rectangle"},
  };
  for (const Case& c : cases) {
    TPsdBuilder builder;
    builder.Layers = {SolidLayer("a", 0, 0, 1, 1, 0xFF000000, 0)};
    c.change(builder);
    // The two rectangle cases drop the layer's channels, so the file differs from a valid one only
    // in the rectangle under test.
    if (builder.Layers[0].Right != 1) builder.Layers[0].Channels.clear();
    try {
      image.LoadFromFile(Save(builder));
      // Getting here means the file loaded, which fails the case named in the message.
      ADD_FAILURE() << "loaded: " << c.message;
    } catch (const EPSDError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A picture or layer over a limit is refused naming the limit it passes:
// the length of a side, or the pixels in all.
TEST_F(PsdReader, SizesOverTheLimitNameTheLimitPassed) {
  const std::string side = "is too large (at most 30000 pixels a side)";
  const std::string all = "is too large (at most 268435456 pixels in all)";
  struct Case {
    int width, height;
    bool layer;
    std::string message;
  };
  const Case cases[] = {
      {30000, 30000, false, "Picture of 30000 x 30000 pixels " + all},
      {20000, 20000, false, "Picture of 20000 x 20000 pixels " + all},
      {30001, 1, false, "Picture of 30001 x 1 pixels " + side},
      {1, 40000, false, "Picture of 1 x 40000 pixels " + side},
      {40000, 40000, false, "Picture of 40000 x 40000 pixels " + side},
      {20000, 20000, true, "Layer 0: 20000 x 20000 pixels " + all},
      {30001, 2, true, "Layer 0: 30001 x 2 pixels " + side},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::path file = dir.Path() / "large.psd";
    if (c.layer) {
      TPsdBuilder builder;
      builder.Layers = {PixelLayer("a", 0, 0, c.width, c.height, {}, 0)};
      builder.Layers[0].Channels.clear();
      file = Save(builder);
    } else {
      // A picture case needs only a header claiming the size, while a layer case needs a real
      // record.
      SaveBytes(file.string(), ClaimingPsdBytes(c.width, c.height));
    }
    try {
      image.LoadFromFile(file);
      ADD_FAILURE() << "loaded";
    } catch (const EPSDError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Raising the first record's channel count to 65535 must be refused against the record's length,
// not read past it.
TEST_F(PsdReader, MoreChannelsThanTheRecordHoldsIsRefused) {
  TPsdBuilder builder;
  builder.Layers = {SolidLayer("a", 0, 0, 1, 1, 0xFF000000, 0)};
  std::vector<uint8_t> bytes = builder.Build();
  // The channel count follows the first record's rectangle.
  const std::vector<uint8_t> rect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4};
  auto at = std::search(bytes.begin(), bytes.end(), rect.begin(), rect.end());
  ASSERT_NE(at, bytes.end());
  // Bytes 16 and 17 are the channel count, set to 0xFFFF.
  at[16] = 0xFF;
  at[17] = 0xFF;
  const auto file = dir.Path() / "many.psd";
  SaveBytes(file.string(), bytes);
  try {
    image.LoadFromFile(file);
    FAIL();
  } catch (const EPSDError& e) {
    EXPECT_NE(std::string(e.what()).find("65535 channels are more than its record can hold"), std::string::npos)
        << e.what();
  }
}

// The thumbnail from RichPicture decodes to 8 x 4 with its single colour close to what was
// encoded.
TEST_F(PsdReader, ThumbnailDecodedMissingOrBroken) {
  TPsdBuilder builder = RichPicture();
  image.LoadFromFile(Save(builder));
  ASSERT_EQ(image.BitmapThumbnail().Width(), 8);
  ASSERT_EQ(image.BitmapThumbnail().Height(), 4);
  const uint32_t p = image.BitmapThumbnail().Pixel(3, 2);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x20, 6);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80, 6);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 6);

  // A new file without the resource keeps the former thumbnail.
  TPsdBuilder plain;
  plain.Layers = {SolidLayer("a", 0, 0, 1, 1, 0xFF000000)};
  image.LoadFromFile(Save(plain, "plain.psd"));
  // Loading a file with no thumbnail resource into the same image leaves the earlier thumbnail in
  // place, while a fresh image has none.
  EXPECT_EQ(image.BitmapThumbnail().Width(), 8);
  TPSDImage fresh;
  fresh.LoadFromFile(dir.Path() / "plain.psd");
  EXPECT_TRUE(fresh.BitmapThumbnail().Empty());

  // A broken JPEG leaves the thumbnail empty and the picture usable.
  builder.ThumbnailJpeg->resize(builder.ThumbnailJpeg->size() / 2);
  (*builder.ThumbnailJpeg)[2] = 0x00;
  TPSDImage broken;
  broken.LoadFromFile(Save(builder, "broken.psd"));
  EXPECT_TRUE(broken.BitmapThumbnail().Empty());
  EXPECT_EQ(broken.Layers().Count(), 6);
  EXPECT_EQ(broken.Bitmap().Width(), 6);
}

// A 40 x 10 JPEG is refused under a limit of 20, which leaves the picture empty, and is accepted
// under the default limit.
TEST(PsdJpeg, RejectsGarbageAndOversizedPictures) {
  Bitmap picture;
  EXPECT_FALSE(DecodePsdThumbnail("not a jpeg", picture));
  const std::vector<uint8_t> jpeg = EncodeJpeg(40, 10, std::vector<uint32_t>(400, 0xFF000000));
  const std::string_view data(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  EXPECT_FALSE(DecodePsdThumbnail(data, picture, 20));
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(DecodePsdThumbnail(data, picture));
  EXPECT_EQ(picture.Width(), 40);
}

// Every prefix of the file, from empty to one byte short, is loaded and rendered; a cut must throw
// EPSDError or draw.
TEST_F(PsdReader, TruncatedFilesGiveErrorsAtEveryLength) {
  const std::vector<uint8_t> bytes = RichPicture().Build();
  const auto file = dir.Path() / "cut.psd";
  int loaded = 0;
  for (size_t length = 0; length < bytes.size(); ++length) {
    SaveBytes(file.string(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    TPSDImage cut;
    try {
      cut.LoadFromFile(file);
      cut.Render();
      ++loaded;
    } catch (const EPSDError&) {
    }
  }
  // Only cuts inside the merged picture at the end still load.
  EXPECT_LT(loaded, 6 * 5 * 3 + 8);
}

// Each byte in turn is set to 0x00, 0xFF, 0x80 and its own value with the low bit flipped. Every
// variant is loaded, rendered, queried and rendered again with all layers shown. Any exception
// other than EPSDError, or a crash, fails the test.
TEST_F(PsdReader, CorruptedBytesGiveErrorsOrPicturesNeverCrashes) {
  const std::vector<uint8_t> original = RichPicture().Build();
  const auto file = dir.Path() / "bad.psd";
  for (size_t offset = 0; offset < original.size(); ++offset) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, static_cast<uint8_t>(original[offset] ^ 0x01)}) {
      std::vector<uint8_t> bytes = original;
      bytes[offset] = value;
      SaveBytes(file.string(), bytes);
      TPSDImage bad;
      try {
        bad.LoadFromFile(file);
        bad.Render();
        bad.GetLayerVisibleString();
        for (const auto& layer : bad.Layers()) layer->SetTreeVisible(true);
        bad.Render();
      } catch (const EPSDError&) {
      }
    }
  }
}

// After a good load, a load that reads no layers, whether it throws or not, must leave the root
// layer without a tree node and not visible. Calling SetTreeVisible on it must not fail.
TEST_F(PsdReader, RootLayerLosesItsNodeWithTheTree) {
  const auto good = Save(RichPicture());
  const auto png = dir.Path() / "picture.png";
  std::filesystem::copy_file(good, png);
  TPsdBuilder broken = RichPicture();
  broken.Signature = "8BPX";
  const auto bad = Save(broken, "broken.psd");
  for (const auto& other : {png, bad, dir.Path() / "missing.psd"}) {
    SCOPED_TRACE(other.filename().string());
    image.LoadFromFile(good);
    ASSERT_TRUE(image.LayerRoot().TreeVisible());
    try {
      image.LoadFromFile(other);
    } catch (const EPSDError&) {
    }
    EXPECT_EQ(image.LayerRoot().FTree, nullptr);
    EXPECT_FALSE(image.LayerRoot().TreeVisible());
    image.LayerRoot().SetTreeVisible(false);
  }
}

// Of three blending range pairs, the first goes to FBlendGlay and the other two to FBlends in file
// order.
TEST_F(PsdReader, FirstBlendingRangePairIsTheGreyOne) {
  TPsdBuilder builder;
  TPsdLayerSpec layer = SolidLayer("a", 0, 0, 1, 1, 0xFF000000);
  layer.BlendRanges = {{0x01020304, 0x05060708}, {0x11, 0x12}, {0x21, 0x22}};
  builder.Layers = {layer};
  image.LoadFromFile(Save(builder));
  const TPsdFileLayer& read = *image.Layers()[0];
  EXPECT_EQ(read.FBlendGlay.FSource, 0x01020304);
  EXPECT_EQ(read.FBlendGlay.FAddress, 0x05060708);
  ASSERT_EQ(read.FBlends.Count(), 2);
  EXPECT_EQ(read.FBlends[0]->FSource, 0x11);
  EXPECT_EQ(read.FBlends[0]->FAddress, 0x12);
  EXPECT_EQ(read.FBlends[1]->FSource, 0x21);
  EXPECT_EQ(read.FBlends[1]->FAddress, 0x22);
}
