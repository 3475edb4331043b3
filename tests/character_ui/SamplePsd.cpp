/*
 * Builds the PSDs the character UI tests load. SampleCharacter assembles the panel described in
 * the header from solid layers, filled ellipses and hidden layers, with GroupOpen and GroupEnd
 * around each group. ManyLayers makes a flat list of thin strips for tests that need a fill that
 * takes long. Both list layers top-most first and pass them through TopDown.
 */
#include "character_ui/SamplePsd.h"

#include <cstdint>
#include <vector>

namespace p2test {

namespace {

// An ellipse of one colour filling its rectangle, transparent around it.
TPsdLayerSpec Disc(const std::string& name, int left, int top, int width, int height, uint32_t rgb) {
  // Every pixel starts at 0, which is fully transparent, so only the ellipse is opaque.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The pixel centre is measured from the ellipse centre and divided by the half axis; for a
      // width of 24, cx is 12 and x = 0 gives dx = -11.5 / 12.
      const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
      // Pixels on or inside the unit circle are painted; alpha is forced to 0xFF, so rgb is passed
      // without an alpha byte.
      if (dx * dx + dy * dy <= 1.0)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0xFF000000u | rgb;
    }
  return PixelLayer(name, left, top, width, height, pixels);
}

TPsdLayerSpec Hidden(TPsdLayerSpec layer) {
  // Flags 2 is the bit that marks the layer hidden; the other flag bits are cleared.
  layer.Flags = 2;
  return layer;
}

}  // namespace

TPsdBuilder SampleCharacter() {
  TPsdBuilder builder;
  builder.Width = kSampleWidth;
  builder.Height = kSampleHeight;
  // Each exclusive pair lists its shown part first, with the hidden alternative after it.
  builder.Layers = TopDown({
      GroupOpen("Face"),
      GroupOpen("Eyes"),
      SolidLayer("*open", 90, 80, 60, 14, 0xFF202020),
      Hidden(SolidLayer("*closed", 90, 86, 60, 3, 0xFF202020)),
      GroupEnd(),
      GroupOpen("Mouth"),
      Disc("*a", 108, 112, 24, 16, 0xC03040),
      Hidden(SolidLayer("*i", 104, 118, 32, 3, 0xFFC03040)),
      GroupEnd(),
      Disc("!head", 60, 30, 120, 120, 0xF6D7B8),
      GroupEnd(),
      GroupOpen("Body"),
      SolidLayer("*shirt", 70, 150, 100, 130, 0xFF3A6EC8),
      Hidden(SolidLayer("*coat", 62, 150, 116, 150, 0xFF8A5A2B)),
      GroupEnd(),
      SolidLayer("arm", 40, 160, 30, 100, 0xFFF0C8A0),
      Hidden(SolidLayer("arm:flipx", 170, 160, 30, 100, 0xFFF0C8A0)),
      SolidLayer("back", 0, 0, kSampleWidth, kSampleHeight, 0xFFE8F0E0),
  });
  return builder;
}

TPsdBuilder ManyLayers(int count) {
  TPsdBuilder builder;
  builder.Width = 8;
  builder.Height = 8;
  std::vector<TPsdLayerSpec> panel;
  // Each strip is one pixel wide at column i % 8, so layer 9 lies at x = 1 and the layers overlap
  // every eight.
  for (int i = 0; i < count; ++i) panel.push_back(SolidLayer("layer" + std::to_string(i), i % 8, 0, 1, 8, 0xFF102030));
  builder.Layers = TopDown(std::move(panel));
  return builder;
}

}  // namespace p2test
