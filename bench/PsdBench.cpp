// Loading and rendering a large character picture: 2000 x 3000 pixels, a
// full-size base and 20 groups of 10 exclusive layers (200 layers), one shown
// per group, built by the test PSD builder.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "character/PSDImageAviUtl2.h"
#include "character/PsdBuilder.h"

using namespace p2;
using namespace p2::test;

namespace {

constexpr int kWidth = 2000, kHeight = 3000;
constexpr int kGroups = 20, kPerGroup = 10;

// Blocks of one colour (long PackBits runs) inside a soft-edged ellipse.
std::vector<uint32_t> LayerPixels(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / cx, dy = (y - cy) / cy;
      const double d = dx * dx + dy * dy;
      const uint32_t alpha = d < 0.9 ? 255 : d < 1.0 ? static_cast<uint32_t>((1.0 - d) * 2550) : 0;
      const uint32_t colour = (seed * 0x9E3779B1u + static_cast<uint32_t>(x / 32) * 0x10101u + static_cast<uint32_t>(y / 8) * 0x30507u) & 0xFFFFFF;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = (alpha << 24) | colour;
    }
  return pixels;
}

const std::filesystem::path& PictureFile() {
  static const std::filesystem::path file = [] {
    const auto path = std::filesystem::temp_directory_path() / "p2_psd_bench_picture.psd";
    TPsdBuilder builder;
    builder.Width = kWidth;
    builder.Height = kHeight;
    std::vector<TPsdLayerSpec> panel;
    for (int g = 0; g < kGroups; ++g) {
      const bool big = g < 5;
      const int w = big ? 1200 : 400, h = big ? 1800 : 400;
      const int left = (g * 97) % (kWidth - w), top = (g * 131) % (kHeight - h);
      panel.push_back(GroupOpen("group" + std::to_string(g)));
      for (int k = 0; k < kPerGroup; ++k) {
        TPsdLayerSpec layer = PixelLayer("*layer" + std::to_string(k), left, top, w, h,
                                         LayerPixels(w, h, static_cast<uint32_t>(g * kPerGroup + k)), 1);
        if (k != 0) layer.Flags = 2;
        panel.push_back(std::move(layer));
      }
      panel.push_back(GroupEnd());
    }
    panel.push_back(PixelLayer("!base", 0, 0, kWidth, kHeight, LayerPixels(kWidth, kHeight, 7), 1));
    builder.Layers = TopDown(std::move(panel));
    builder.Save(path.string());
    return path;
  }();
  return file;
}

int DecodedLayers(TPSDImage& image) {
  int count = 0;
  for (const auto& layer : image.Layers()) count += layer->FImageLoaded ? 1 : 0;
  return count;
}

void BM_Load(benchmark::State& state) {
  const auto& file = PictureFile();
  for (auto _ : state) {
    TPSDImageAviUtl2 image;
    image.LoadFromFile(file);
    if (DecodedLayers(image) != 0) state.SkipWithError("loading decoded planes");
    benchmark::DoNotOptimize(image.Layers().Count());
  }
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The first rendering after a load: reads the file and decodes the shown layers.
void BM_LoadAndFirstRender(benchmark::State& state) {
  for (auto _ : state) {
    TPSDImageAviUtl2 image;
    image.LoadFromFile(PictureFile());
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
}
BENCHMARK(BM_LoadAndFirstRender)->Unit(benchmark::kMillisecond);

// Rendering again, as after any click in the tool.
void BM_Render(benchmark::State& state) {
  TPSDImageAviUtl2 image;
  image.LoadFromFile(PictureFile());
  image.Render();
  for (auto _ : state) {
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

// Showing the next exclusive layer of a big group and rendering (every
// layer of the group drawn once before).
void BM_SwitchExclusiveLayer(benchmark::State& state) {
  TPSDImageAviUtl2 image;
  image.LoadFromFile(PictureFile());
  for (int k = 0; k < kPerGroup; ++k) {
    image.SetElementPart("group0", "*layer" + std::to_string(k));
    image.Render();
  }
  int next = 0;
  for (auto _ : state) {
    image.SetElementPart("group0", "*layer" + std::to_string(next));
    next = (next + 1) % kPerGroup;
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
}
BENCHMARK(BM_SwitchExclusiveLayer)->Unit(benchmark::kMillisecond);

// The same when the layer shown was never drawn: its planes are decoded first.
void BM_SwitchToUndecodedLayer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TPSDImageAviUtl2 image;
    image.LoadFromFile(PictureFile());
    image.Render();
    state.ResumeTiming();
    image.SetElementPart("group0", "*layer5");
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
}
BENCHMARK(BM_SwitchToUndecodedLayer)->Unit(benchmark::kMillisecond);

void BM_RenderEditorBuffer(benchmark::State& state) {
  TPSDImageAviUtl2 image;
  image.LoadFromFile(PictureFile());
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
  image.RenderAviUtlFilter(buffer.data());
  for (auto _ : state) {
    image.RenderAviUtlFilter(buffer.data());
    benchmark::DoNotOptimize(buffer[0]);
  }
}
BENCHMARK(BM_RenderEditorBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
