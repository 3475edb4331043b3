// PSD files whose lengths or thumbnail sizes claim far more than the file holds: read or
// refused without taking what they claim. Its own program, because it counts every block
// taken from the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "character/PSDImage.h"
#include "character/PsdTestFiles.h"
#include "common/HeapUse.h"
#include "common/PictureBytes.h"

namespace p2 {
namespace {

using p2test::TPsdBuilder;

// A picture of one layer with a thumbnail whose JPEG frame header and resource both say
// side x side, as a few hundred bytes of JPEG and `comment` bytes of comment.
TPsdBuilder WithThumbnail(int side, bool progressive, uint16_t comment = 0) {
  TPsdBuilder builder;
  builder.Layers = {p2test::SolidLayer("a", 0, 0, 4, 4, 0xFF336699)};
  std::vector<uint8_t> jpeg = p2test::EncodeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF336699), 90, progressive);
  for (size_t i = 0; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = jpeg[i + 7] = static_cast<uint8_t>(side >> 8);
      jpeg[i + 6] = jpeg[i + 8] = static_cast<uint8_t>(side);
      break;
    }
  const std::vector<uint8_t> segment = {0xFF, 0xFE, static_cast<uint8_t>((comment + 2) >> 8),
                                        static_cast<uint8_t>(comment + 2)};
  if (comment) {
    jpeg.insert(jpeg.begin() + 2, comment, 'x');
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  }
  builder.ThumbnailJpeg = jpeg;
  builder.ThumbnailWidth = builder.ThumbnailHeight = side;
  return builder;
}

size_t Find(const std::vector<uint8_t>& bytes, const std::string& text) {
  const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  if (at == bytes.end()) throw std::runtime_error("no " + text);
  return static_cast<size_t>(at - bytes.begin());
}

void PutBig32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

// The same with the thumbnail stored in another format than JPEG, with no pixels.
std::vector<uint8_t> WithRawThumbnail(int side) {
  std::vector<uint8_t> bytes = WithThumbnail(side, false).Build();
  PutBig32(bytes, Find(bytes, "8BIM\x04\x0c") + 12, 0);
  return bytes;
}

TEST(HostilePsd, ThumbnailsLargerThanTheirDataStayEmpty) {
  const std::pair<std::string, std::vector<uint8_t>> files[] = {
      {"baseline.psd", WithThumbnail(4096, false).Build()},
      {"progressive.psd", WithThumbnail(4096, true).Build()},
      {"padded progressive.psd", WithThumbnail(4096, true, 40000).Build()},
      {"raw.psd", WithRawThumbnail(4096)},
  };
  p2test::TPsdTempDir dir;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const fs::path file = dir.Path() / name;
    p2test::SaveBytes(file.string(), bytes);
    TPSDImage image;
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] { image.LoadFromFile(file); });
    EXPECT_LT(use.PeakBytes, size_t{1} << 20);
    EXPECT_TRUE(image.BitmapThumbnail().Empty());
    EXPECT_EQ(image.Layers().Count(), 1);
  }
  // A thumbnail whose data holds it is still read.
  p2test::SaveBytes((dir.Path() / "real.psd").string(), WithThumbnail(8, true).Build());
  TPSDImage image;
  image.LoadFromFile(dir.Path() / "real.psd");
  EXPECT_EQ(image.BitmapThumbnail().Width(), 8);
}

// Each length field of the sections, resources and layer records, claiming more than the file.
TEST(HostilePsd, LengthsBeyondTheFileAreRefusedBeforeAllocating) {
  TPsdBuilder builder;
  p2test::TPsdLayerSpec layer = p2test::SolidLayer("a", 0, 0, 4, 4, 0xFF336699);
  layer.UnicodeName = "顔";
  builder.Layers = {layer};
  const std::vector<uint8_t> good = builder.Build();
  const size_t resources = 30;
  size_t resourceBytes = 0;
  for (size_t i = 0; i < 4; ++i) resourceBytes = resourceBytes << 8 | good[resources + i];
  const size_t layerSection = resources + 4 + resourceBytes;
  const size_t record = layerSection + 10, blend = Find(good, "8BIMnorm");
  const std::pair<std::string, size_t> fields[] = {
      {"colour mode data", 26},
      {"image resources", resources},
      {"a resource", resources + 4 + 8},
      {"layer and mask information", layerSection},
      {"layer information", layerSection + 4},
      {"channel data", record + 16 + 2 + 2},
      {"extra data", blend + 12},
      {"layer mask data", blend + 16},
      {"blending ranges", blend + 20},
      {"unicode name block", Find(good, "8BIMluni") + 8},
      {"unicode name characters", Find(good, "8BIMluni") + 12},
  };
  p2test::TPsdTempDir dir;
  for (const auto& [name, at] : fields) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = good;
    PutBig32(bytes, at, 0x7FFFFFF0);
    const fs::path file = dir.Path() / "claiming.psd";
    p2test::SaveBytes(file.string(), bytes);
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] {
      try {
        TPSDImage image;
        image.LoadFromFile(file);
        image.Bitmap();
      } catch (const EPSDError&) {
      }
    });
    EXPECT_LT(use.PeakBytes, size_t{1} << 20);
  }
}

// Bytes of run-length data: `rows` row counts of `count`, then `runs` 2-byte runs.
std::vector<uint8_t> RunLengthRows(size_t rows, uint16_t count, size_t runs) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < rows; ++i)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)});
  for (size_t i = 0; i < runs; ++i) bytes.insert(bytes.end(), {0x81, 0xFF});
  return bytes;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A canvas of side x side with one 4 x 4 layer and the merged picture as given.
std::vector<uint8_t> LayeredCanvas(int side, p2test::TPsdMerged merged, const std::vector<uint8_t>& tail = {}) {
  TPsdBuilder builder;
  builder.Width = builder.Height = side;
  builder.Layers = {p2test::SolidLayer("a", 0, 0, 4, 4, 0xFF336699)};
  builder.Merged = merged;
  return Joined(builder.Build(), tail);
}

// A header claiming a canvas whose picture data the file does not hold: neither the merged
// picture after the layers (raw, run-length, deflated) nor the layers can fill it. Refused
// before the canvas's memory is taken, and nothing of it is drawn afterwards.
TEST(HostilePsd, CanvasesLargerThanTheirDataAreRefused) {
  constexpr size_t k16000 = 16000;
  const std::pair<std::string, std::vector<uint8_t>> files[] = {
      {"raw, no data", p2test::ClaimingPsdBytes(16384, 16384)},
      {"run-length, one byte", Joined(p2test::ClaimingPsdBytes(16000, 16000, 1), {0})},
      {"run-length, row counts only",
       Joined(p2test::ClaimingPsdBytes(16000, 16000, 1), RunLengthRows(3 * k16000, 2, 0))},
      {"run-length, one run a row",
       Joined(p2test::ClaimingPsdBytes(16000, 16000, 1), RunLengthRows(3 * k16000, 2, 3 * k16000))},
      {"deflated, a few bytes", Joined(p2test::ClaimingPsdBytes(16384, 16384, 3), std::vector<uint8_t>(100, 0))},
      {"deflated, zero bytes", Joined(p2test::ClaimingPsdBytes(16384, 16384, 2), std::vector<uint8_t>(780400, 0))},
      {"layered, no merged picture", LayeredCanvas(16384, p2test::TPsdMerged::Missing)},
      {"layered, merged picture cut",
       LayeredCanvas(16384, p2test::TPsdMerged::Missing, Joined({0, 1}, RunLengthRows(100, 2, 100)))},
  };
  p2test::TPsdTempDir dir;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const fs::path file = dir.Path() / "claiming.psd";
    p2test::SaveBytes(file.string(), bytes);
    TPSDImage image;
    std::string error;
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] {
      try {
        image.LoadFromFile(file);
      } catch (const EPSDError& e) {
        error = e.what();
      }
    });
    EXPECT_LT(use.PeakBytes, size_t{1} << 20);
    if (error.empty()) {
      ADD_FAILURE() << "loaded a canvas of " << image.Width() << " x " << image.Height();
      continue;
    }
    EXPECT_NE(error.find("pixels is more than the file's picture data can fill"), std::string::npos) << error;
    if (name.starts_with("deflated")) {
      EXPECT_NE(error.find("(the merged picture decodes to 0 bytes"), std::string::npos) << error;
    }
    EXPECT_EQ(image.Width(), 0);
    EXPECT_LT(p2test::MeasureHeapUse([&] { (void)image.Bitmap(); }).PeakBytes, size_t{1} << 20);
  }
}

// Blank planes of `channels` x `planeBytes` bytes, deflated as one stream or a stream a channel.
std::vector<uint8_t> DeflatedPlanes(size_t planeBytes, int channels, bool streamAChannel) {
  std::string deflated;
  if (streamAChannel) {
    for (int i = 0; i < channels; ++i) deflated += p2test::Deflate(std::string(planeBytes, '\xff'));
  } else {
    deflated = p2test::Deflate(std::string(planeBytes * static_cast<size_t>(channels), '\xff'));
  }
  return std::vector<uint8_t>(deflated.begin(), deflated.end());
}

// Pictures whose data fills their canvas are read and drawn, in no more memory than the
// canvas: run-length or deflated merged pictures as writers store them, or layers that fill it.
TEST(HostilePsd, CanvasesTheirDataFillsAreDrawn) {
  constexpr int kWidth = 4096, kHeight = 2048;
  TPsdBuilder filled;
  filled.Width = filled.Height = 300;
  filled.Layers = {p2test::SolidLayer("a", 0, 0, 300, 300, 0xFF336699)};
  filled.Merged = p2test::TPsdMerged::Missing;
  TPsdBuilder layered;
  layered.Width = kWidth;
  layered.Height = kHeight;
  layered.Layers = {p2test::SolidLayer("a", 0, 0, 4, 4, 0xFF336699)};
  layered.Merged = p2test::TPsdMerged::PackBits;
  const std::vector<uint8_t> deflated = p2test::ClaimingPsdBytes(kWidth, kHeight, 2);
  const size_t planeBytes = size_t{kWidth} * size_t{kHeight};
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t corner;  // the pixel at the bottom right
  };
  const Case cases[] = {
      {"blank, run-length", p2test::BlankPsdBytes(kWidth, kHeight), kPsdBackground},
      {"blank, deflated", Joined(deflated, DeflatedPlanes(planeBytes, 3, false)), kPsdBackground},
      {"blank, deflated a stream a channel", Joined(deflated, DeflatedPlanes(planeBytes, 3, true)), kPsdBackground},
      {"layered, run-length", layered.Build(), kPsdBackground},
      {"layers fill it, no merged picture", filled.Build(), 0xFF336699u},
  };
  p2test::TPsdTempDir dir;
  for (const auto& [name, bytes, corner] : cases) {
    SCOPED_TRACE(name);
    EXPECT_LT(bytes.size(), size_t{1} << 20);
    const fs::path file = dir.Path() / "filled.psd";
    p2test::SaveBytes(file.string(), bytes);
    TPSDImage image;
    image.LoadFromFile(file);
    const size_t canvas = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 4;
    const p2test::THeapUse use = p2test::MeasureHeapUse([&] { (void)image.Bitmap(); });
    EXPECT_LT(use.PeakBytes, canvas + (size_t{1} << 20));
    ASSERT_EQ(image.Bitmap().Width(), image.Width());
    EXPECT_EQ(image.Bitmap().Pixel(image.Width() - 1, image.Height() - 1), corner);
    EXPECT_EQ(image.Bitmap().Pixel(0, 0), image.Layers().Count() ? 0xFF336699u : kPsdBackground);
  }
}

// A layer whose name is half a million characters, and a group of the same name around it:
// the reader keeps the names and the layers' paths in memory in proportion to the file.
TEST(HostilePsd, LongLayerNamesTakeMemoryInProportionToTheFile) {
  std::string name;
  while (name.size() < (size_t{1} << 20)) name += "あ";
  TPsdBuilder builder;
  p2test::TPsdLayerSpec group = p2test::GroupOpen("g");
  group.UnicodeName = name;
  p2test::TPsdLayerSpec leaf = p2test::LeafLayer("a");
  leaf.UnicodeName = name;
  builder.Layers = {p2test::GroupEnd(), leaf, group};
  const std::vector<uint8_t> bytes = builder.Build();
  p2test::TPsdTempDir dir;
  const fs::path file = dir.Path() / "names.psd";
  p2test::SaveBytes(file.string(), bytes);
  TPSDImage image;
  const p2test::THeapUse use = p2test::MeasureHeapUse([&] { image.LoadFromFile(file); });
  EXPECT_LT(use.PeakBytes, 16 * bytes.size());
}

}  // namespace
}  // namespace p2
