// Loading and rendering large character pictures built by the test PSD
// builder, 2000 x 3000 pixels each:
// - a full-size base and 20 groups of 10 exclusive layers, one shown per group;
// - a picture made like a GIMP export: 200 layers of many sizes in 10 groups,
//   every layer visible, PackBits planes. Its open + first render reports the
//   heap's peak during the iteration ("peak MB", counted by the operators new
//   and delete of this program) with the planes' mapping.
// A blank picture of 16384 x 16384 is rendered against writing its bytes once.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "character/PSDImageAviUtl2.h"
#include "character/PsdBuilder.h"
#include "character/PsdPlaneArena.h"

using namespace p2;
using namespace p2test;

// ---- heap use of this program ----

namespace {

std::atomic<int64_t> gHeapLive{0};
std::atomic<int64_t> gHeapPeak{0};

void* CountedAlloc(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const int64_t live =
      gHeapLive.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) + static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = gHeapPeak.load();
  while (live > peak && !gHeapPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void CountedFree(void* p) {
  if (!p) return;
  gHeapLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}

// Starts a new peak at the current use; returns that use.
int64_t ResetHeapPeak() {
  const int64_t live = gHeapLive.load();
  gHeapPeak.store(live);
  return live;
}

}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

namespace {

constexpr int kWidth = 2000, kHeight = 3000;
constexpr int kGroups = 20, kPerGroup = 10;

// A kWidth x kHeight picture of `panel` (top-most first) in a temporary file.
std::filesystem::path SavePicture(const std::string& name, std::vector<TPsdLayerSpec> panel) {
  const auto path = std::filesystem::temp_directory_path() / name;
  TPsdBuilder builder;
  builder.Width = kWidth;
  builder.Height = kHeight;
  builder.Layers = TopDown(std::move(panel));
  builder.Save(path.string());
  return path;
}

const std::filesystem::path& PictureFile() {
  static const std::filesystem::path file = [] {
    std::vector<TPsdLayerSpec> panel;
    for (int g = 0; g < kGroups; ++g) {
      const bool big = g < 5;
      const int w = big ? 1200 : 400, h = big ? 1800 : 400;
      const int left = (g * 97) % (kWidth - w), top = (g * 131) % (kHeight - h);
      panel.push_back(GroupOpen("group" + std::to_string(g)));
      for (int k = 0; k < kPerGroup; ++k) {
        TPsdLayerSpec layer = PixelLayer("*layer" + std::to_string(k), left, top, w, h,
                                         DrawnPartPixels(w, h, static_cast<uint32_t>(g * kPerGroup + k)), 1);
        if (k != 0) layer.Flags = 2;
        panel.push_back(std::move(layer));
      }
      panel.push_back(GroupEnd());
    }
    panel.push_back(PixelLayer("!base", 0, 0, kWidth, kHeight, DrawnPartPixels(kWidth, kHeight, 7), 1));
    return SavePicture("p2_psd_bench_picture.psd", std::move(panel));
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

// Rendering the whole picture again.
void BM_Render(benchmark::State& state) {
  TPSDImageAviUtl2 image;
  image.LoadFromFile(PictureFile());
  image.Render();
  for (auto _ : state) {
    image.Invalidate();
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

// ---- a picture made like a GIMP export ----

constexpr int kGimpLayers = 200, kGimpGroups = 10;

const std::filesystem::path& GimpLikeFile() {
  static const std::filesystem::path file = [] {
    std::vector<TPsdLayerSpec> panel;
    for (int i = 0; i < kGimpLayers; ++i) {
      if (i % (kGimpLayers / kGimpGroups) == 0) {
        if (i != 0) panel.push_back(GroupEnd());
        panel.push_back(GroupOpen("group" + std::to_string(i / (kGimpLayers / kGimpGroups))));
      }
      // A few large layers (body, hair), many small ones; some reach past the
      // left or top edge as layers moved in GIMP do.
      const bool big = i % 33 == 0;
      const int w = big ? 1200 : 150 + (i * 137) % 500, h = big ? 1800 : 150 + (i * 251) % 600;
      const int left = (i * 97) % (kWidth - w + 200) - 100, top = (i * 131) % (kHeight - h + 200) - 100;
      panel.push_back(
          PixelLayer("layer" + std::to_string(i), left, top, w, h, DrawnPartPixels(w, h, static_cast<uint32_t>(i)), 1));
    }
    panel.push_back(GroupEnd());
    return SavePicture("p2_psd_bench_gimp_like.psd", std::move(panel));
  }();
  return file;
}

// CPU seconds of every thread of this program and its minor page faults.
struct TUsage {
  double CpuSec = 0;
  int64_t Faults = 0;
};

TUsage Usage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {sec(usage.ru_utime) + sec(usage.ru_stime), usage.ru_minflt};
}

// Open + first render of the GIMP-like picture on the threads given by the
// argument (0: one per core), with the heap's peak, the CPU time of all
// threads and the page faults per iteration (wall time alone says little on a
// busy machine).
void BM_GimpLikeOpenAndFirstRender(benchmark::State& state) {
  const auto& file = GimpLikeFile();
  SetPsdRenderThreads(static_cast<int>(state.range(0)));
  int64_t peak = 0, mapped = 0;
  const TUsage before = Usage();
  for (auto _ : state) {
    const int64_t base = ResetHeapPeak();
    {
      TPSDImageAviUtl2 image;
      image.LoadFromFile(file);
      image.Render();
      benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
      if (DecodedLayers(image) != kGimpLayers) state.SkipWithError("not every layer was drawn");
      // The planes' mapping is not on the heap; it is whole while the picture is.
      mapped = TPsdPlaneArena::MappedBytes();
    }
    peak = std::max(peak, gHeapPeak.load() - base + mapped);
  }
  const TUsage after = Usage();
  const double iterations = static_cast<double>(state.iterations());
  SetPsdRenderThreads(0);
  state.counters["peak MB"] = static_cast<double>(peak) / 1e6;
  state.counters["cpu ms"] = (after.CpuSec - before.CpuSec) * 1e3 / iterations;
  state.counters["faults"] = static_cast<double>(after.Faults - before.Faults) / iterations;
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_GimpLikeOpenAndFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1)->Arg(2)->Arg(4)->Arg(0);

void BM_GimpLikeRender(benchmark::State& state) {
  SetPsdRenderThreads(static_cast<int>(state.range(0)));
  TPSDImageAviUtl2 image;
  image.LoadFromFile(GimpLikeFile());
  image.Render();
  const TUsage before = Usage();
  for (auto _ : state) {
    image.Invalidate();
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
  state.counters["cpu ms"] = (Usage().CpuSec - before.CpuSec) * 1e3 / static_cast<double>(state.iterations());
  SetPsdRenderThreads(0);
}
BENCHMARK(BM_GimpLikeRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1)->Arg(0);

// ---- a blank picture ----

// A picture without layers of 16384 x 16384 pixels (its merged picture
// blank), rendered; "x memset" is its time over writing the bitmap's bytes
// once.
void BM_BlankHugePicture(benchmark::State& state) {
  constexpr int kSide = 16384;
  const auto path = std::filesystem::temp_directory_path() / "p2_psd_bench_blank.psd";
  SaveBytes(path.string(), BlankPsdBytes(kSide, kSide));

  const size_t byteCount = size_t{kSide} * kSide * 4;
  double memsetSec = 1e9;
  for (int k = 0; k < 3; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<uint8_t[]> raw(new uint8_t[byteCount]);
    std::memset(raw.get(), 0xFF, byteCount);
    benchmark::DoNotOptimize(raw[byteCount / 2]);
    raw.reset();
    memsetSec = std::min(memsetSec, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  double renderSec = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TPSDImageAviUtl2 image;
    image.LoadFromFile(path);
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(kSide - 1, kSide - 1));
    renderSec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x memset"] = renderSec / static_cast<double>(state.iterations()) / memsetSec;
  std::filesystem::remove(path);
}
BENCHMARK(BM_BlankHugePicture)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
