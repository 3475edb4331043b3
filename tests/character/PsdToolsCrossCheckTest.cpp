// Reads pictures made by the builder with an independent PSD reader (Debian's
// python3-psd-tools) and compares layer paths, kinds, bounds, visibility and
// channel pixels with ours. Skipped when that reader is not installed.

#include <gtest/gtest.h>

#include <algorithm>

#include "character/PSDImage.h"
#include "character/PsdTestFiles.h"
#include "common/RunCommand.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;
using namespace p2test;
using p2test::RunCommand;

namespace {

// HaveReader runs this fixed interpreter path to decide whether the test runs.
constexpr const char* kPython = "/usr/bin/python3";

// Prints one line per layer with fields separated by |: the slash-joined path of non-empty names,
// group or pixel, and shown or hidden. Pixel layers also get their bbox and every pixel as RGBA
// hex.
constexpr const char* kScript = R"(import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
def path(layer):
    names = []
    while layer is not None and layer.kind != 'psdimage':
        if layer.name: names.append(layer.name)
        layer = layer.parent
    return '/'.join(reversed(names))
for layer in psd.descendants():
    line = [path(layer), 'group' if layer.is_group() else 'pixel', 'shown' if layer.visible else 'hidden']
    if not layer.is_group():
        line.append('%d,%d,%d,%d' % layer.bbox)
        pixels = (layer.numpy() * 255).round().astype(int)
        line.append(''.join('%02x%02x%02x%02x' % tuple(p) for row in pixels for p in row))
    print('|'.join(line))
)";

bool HaveReader() {
  // The check prints "ok" only when psd_tools and numpy both import. Stderr is discarded, so empty
  // output means the reader is missing.
  return !RunCommand(std::string(kPython) + " -c \"import psd_tools, numpy; print('ok')\" 2>/dev/null").empty();
}

// Drops empty lines and sorts the rest, so the two readers may list layers in different orders.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  std::erase(lines, std::string());
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Our reading in the script's format.
std::vector<std::string> OurLines(TPSDImage& image) {
  // Writes the lines in kScript's format so the two outputs compare as sorted line sets.
  std::string text;
  char hex[9];
  for (const auto& layer : image.Layers()) {
    // Layers without FTree are not listed.
    if (!layer->FTree) continue;
    // FLayerType 1 and 2 are the open and closed group records.
    const bool group = layer->FLayerType == 1 || layer->FLayerType == 2;
    text += layer->FAnmText + "|" + (group ? "group" : "pixel") + "|" + (layer->GetVisible() ? "shown" : "hidden");
    if (!group) {
      // Bounds come from the first channel, in the same left, top, right, bottom order as the
      // script's bbox.
      const TPsdFileChannel& first = *layer->FChannels[0];
      text += "|" + std::to_string(first.FLeft) + "," + std::to_string(first.FTop) + "," +
              std::to_string(first.FRight) + "," + std::to_string(first.FBottom) + "|";
      layer->LoadImage();
      const int width = layer->FChannels.GetWidth(), height = layer->FChannels.GetHeight();
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          // Alpha defaults to 255, so a layer with no alpha channel reads as opaque. Channels of
          // any other type, such as a mask, map to slot -1 and are ignored.
          uint8_t rgba[4] = {0, 0, 0, 255};
          for (const auto& channel : layer->FChannels) {
            const int slot = channel->FColorType == ctR       ? 0
                             : channel->FColorType == ctG     ? 1
                             : channel->FColorType == ctB     ? 2
                             : channel->FColorType == ctAlpha ? 3
                                                              : -1;
            // Each channel is indexed with its own FPlaneWidth as the row stride.
            if (slot >= 0) rgba[slot] = channel->FImage[static_cast<size_t>(y * channel->FPlaneWidth + x)];
          }
          std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", rgba[0], rgba[1], rgba[2], rgba[3]);
          text += hex;
        }
    }
    text += "\n";
  }
  return Lines(text);
}

// In every four columns, two equal opaque pixels are followed by two varying ones with bit 24 set,
// so alpha is never 0.
std::vector<uint32_t> Gradient(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t v = seed * 2654435761u + static_cast<uint32_t>(x * 37 + y * 101);
      // Runs of equal pixels so that PackBits repeats as well as copies.
      pixels.push_back(x % 4 < 2 ? 0xFF000000u | (seed * 0x1F3D5Bu) : (v * 0x9E3779B1u) | 0x01000000u);
    }
  return pixels;
}

}  // namespace

TEST(PsdToolsCrossCheck, LayersGroupsBoundsAndPixelsAgree) {
  if (!HaveReader()) GTEST_SKIP() << "python3-psd-tools is not installed";
  TPsdTempDir dir;
  WriteFileAtomic(dir.Path() / "read.py", kScript);

  // Picture 0 has nested groups and a hidden layer partly off the canvas. Picture 1 has rows wider
  // than one PackBits run. Picture 2 adds a thumbnail, a layer mask and Unicode names.
  std::vector<TPsdBuilder> pictures(3);
  {
    TPsdBuilder& b = pictures[0];
    b.Width = 16, b.Height = 12;
    TPsdLayerSpec face = PixelLayer("face", 2, 3, 9, 5, Gradient(9, 5, 1), 1);
    face.UnicodeName = "顔";
    // At -3, -2 the layer starts outside the canvas, and its planes are stored raw.
    TPsdLayerSpec hidden = PixelLayer("hidden", -3, -2, 7, 6, Gradient(7, 6, 2), 0);
    hidden.Flags = 2;
    b.Layers = TopDown({face, GroupOpen("Body"), GroupOpen("Arm"), PixelLayer("hand", 10, 8, 5, 3, Gradient(5, 3, 3)),
                        GroupEnd(), hidden, GroupEnd(), PixelLayer("base", 0, 0, 16, 12, Gradient(16, 12, 4), 0)});
  }
  {
    TPsdBuilder& b = pictures[1];
    b.Width = 130, b.Height = 3;
    // Rows longer than one PackBits run, and a layer reaching past the right edge.
    b.Layers = {PixelLayer("wide", 0, 0, 140, 3, Gradient(140, 3, 5), 1),
                SolidLayer("flat", 5, 1, 129, 2, 0x80406080, 1)};
  }
  {
    TPsdBuilder& b = pictures[2];
    b.Width = 8, b.Height = 8;
    b.ThumbnailJpeg = EncodeJpeg(4, 4, std::vector<uint32_t>(16, 0xFF336699));
    b.ThumbnailWidth = b.ThumbnailHeight = 4;
    TPsdLayerSpec masked = PixelLayer("masked", 1, 1, 4, 4, Gradient(4, 4, 6), 1);
    masked.MaskLength = 20;
    masked.MaskTop = 1, masked.MaskLeft = 1, masked.MaskBottom = 3, masked.MaskRight = 3;
    // Adds a mask channel of 2 × 2 bytes, matching the mask rectangle 1,1 to 3,3 set above.
    masked.Channels.push_back({-2, std::vector<uint8_t>(4, 0xFF), 0, std::nullopt});
    TPsdLayerSpec named = SolidLayer("n", 0, 0, 8, 8, 0xFF102030, 1);
    named.UnicodeName = "*目/開き";
    b.Layers = TopDown({GroupOpen("!顔"), masked, GroupEnd(), named});
    // After TopDown the group's opening record is last, at index 3.
    b.Layers[3].UnicodeName = "!顔";
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    const auto file = dir.Save(pictures[i], "p" + std::to_string(i) + ".psd");
    const std::vector<std::string> theirs =
        Lines(RunCommand(std::string(kPython) + " " + (dir.Path() / "read.py").string() + " " + file.string()));
    // An empty result means the script printed nothing, for example because it could not open the
    // file.
    ASSERT_FALSE(theirs.empty()) << "the independent reader failed";
    TPSDImage image;
    image.LoadFromFile(file);
    EXPECT_EQ(OurLines(image), theirs);
  }
}
