// Thumbnail work: decoding pictures and shrinking them to list size.
#include <benchmark/benchmark.h>

#include "foundation/Bitmap.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"

using namespace p2;

namespace {

// Builds an opaque picture: bits 16-23 follow x*7, bits 8-15 follow y*5 and the low byte follows x
// xor y, each masked to a byte. For example, pixel (40, 3) is 0xFF180F2B.
Bitmap Picture(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y, 0xFF000000u | TColor32((x * 7) & 0xFF) << 16 | TColor32((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF));
  return b;
}

void BM_DecodePng(benchmark::State& state) {
  // The picture is encoded once, outside the loop, so only the decoding is timed.
  const std::string png = EncodePng(Picture(1920, 1080));
  for (auto _ : state) benchmark::DoNotOptimize(DecodePng(png));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  const std::string jpeg = EncodeJpeg(Picture(1920, 1080));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(jpeg));
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_ShrinkToThumbnail(benchmark::State& state) {
  const Bitmap source = Picture(1920, 1080);
  Bitmap thumb(256, 144);
  for (auto _ : state) {
    // The same 256 x 144 target is reused in every iteration. 1920 x 1080 down to 256 x 144 is a
    // shrink by 7.5 on both axes.
    StretchBitmap(thumb, 0, 0, 256, 144, source, false);
    benchmark::DoNotOptimize(thumb.Bits());
  }
}
BENCHMARK(BM_ShrinkToThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
