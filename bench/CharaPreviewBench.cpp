// The character preview after one exclusive switch: a 2000 x 3000 picture
// with a full-size base and 20 groups of 10 exclusive layers (200 layers),
// rendered and drawn by the preview frame as its deferred timer does.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "character/PSDImageAviUtl2.h"
#include "character/PsdBuilder.h"
#include "character/ui/PSDPreviewFrame.h"

using namespace p2;
using namespace p2test;

namespace {

constexpr int kWidth = 2000, kHeight = 3000;
constexpr int kGroups = 20, kPerGroup = 10;

// Builds the file once per process in the temp folder and writes it again on each run.
const std::filesystem::path& PictureFile() {
  static const std::filesystem::path file = [] {
    const auto path = std::filesystem::temp_directory_path() / "p2_chara_preview_bench.psd";
    TPsdBuilder builder;
    builder.Width = kWidth;
    builder.Height = kHeight;
    std::vector<TPsdLayerSpec> panel;
    for (int g = 0; g < kGroups; ++g) {
      // group0, the group switched in the loop, is one of the five groups with 1200-pixel squares.
      const int side = g < 5 ? 1200 : 400;
      panel.push_back(GroupOpen("group" + std::to_string(g)));
      for (int k = 0; k < kPerGroup; ++k) {
        // The position is wrapped so the square stays inside the picture. For example, g = 7 with
        // side 400 gives left 679 and top 917.
        TPsdLayerSpec layer =
            SolidLayer("*layer" + std::to_string(k), (g * 97) % (kWidth - side), (g * 131) % (kHeight - side), side,
                       side, 0xC0000000u | (static_cast<uint32_t>(g) * 0x0B0D0Fu + static_cast<uint32_t>(k)));
        if (k != 0) layer.Flags = 2;
        panel.push_back(std::move(layer));
      }
      panel.push_back(GroupEnd());
    }
    panel.push_back(SolidLayer("!base", 0, 0, kWidth, kHeight, 0xFFE0E8F0));
    builder.Layers = TopDown(std::move(panel));
    builder.Save(path.string());
    return path;
  }();
  return file;
}

void BM_PreviewAfterExclusiveSwitch(benchmark::State& state) {
  TPSDImageAviUtl2 image;
  image.LoadFromFile(PictureFile());
  TFramePSDPreview frame;
  frame.resize(296, 337);
  frame.SetPsdImage(&image);
  // The first render happens before the loop, so the timing covers only the renders that follow
  // each switch.
  frame.RenderNow();
  QImage screen(frame.Image()->size(), QImage::Format_ARGB32_Premultiplied);
  int next = 1;
  for (auto _ : state) {
    // Cycles through *layer1 to *layer9 and then *layer0, so each iteration picks a different
    // layer from the one before.
    image.SetElementPart("group0", "*layer" + std::to_string(next));
    next = (next + 1) % kPerGroup;
    frame.RenderNow();
    // Draws the image widget into an offscreen QImage, so the paint is timed along with the
    // render.
    QPainter painter(&screen);
    frame.Image()->render(&painter);
    benchmark::DoNotOptimize(screen.pixel(0, 0));
  }
}
BENCHMARK(BM_PreviewAfterExclusiveSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Falls back to Qt's offscreen platform when none is set, so the benchmark needs no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
