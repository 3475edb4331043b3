// A big character picture as GIMP saves it: 4000 x 6000 pixels, 40 groups of
// 12 layers of 600-840 x 700-1100 pixels (480 layers, every one visible,
// PackBits planes), built once by the test PSD builder.
// - BM_BigOpenAndFirstRender: open + first render in a fresh process (this
//   program started again with "--open-once"), with its wall and CPU time,
//   page faults and the growth of its resident memory at its peak.
// - BM_BigInTheTool: the character tool with a small character chosen, then
//   the big one registered and chosen (the resident peak against the
//   library's own, measured in the same run), layer clicks on the set-up
//   page until the preview shows them, and the big character unregistered
//   (resident memory against the tool before it was registered).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "character/CharaAliasKinds.h"
#include "character/CharaList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/PsdBuilder.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListView.h"
#include "character/ui/CharaListViewFrame.h"
#include "character/ui/CharaPSDDressFrame.h"
#include "character/ui/CharaPSDEditFrame.h"
#include "character/ui/CharaPSDFrame.h"
#include "character/ui/PSDPreviewForm.h"
#include "character/ui/PSDPreviewFrame.h"
#include "character/ui/PsdFileTreeView.h"
#include "foundation/AppFolderUtils.h"

using namespace p2;
using namespace p2test;

namespace {

constexpr int kWidth = 4000, kHeight = 6000;
constexpr int kGroups = 40, kPerGroup = 12;

// Built once; a file left by an earlier run of the same size is used again.
const std::filesystem::path& BigFile() {
  static const std::filesystem::path file = [] {
    const auto path = std::filesystem::temp_directory_path() / "p2_big_psd_bench_4000x6000_v1.psd";
    std::error_code error;
    if (std::filesystem::file_size(path, error) > 0 && !error) return path;
    std::vector<TPsdLayerSpec> panel;
    for (int g = 0; g < kGroups; ++g) {
      panel.push_back(GroupOpen("group" + std::to_string(g)));
      for (int k = 0; k < kPerGroup; ++k) {
        const int i = g * kPerGroup + k;
        const int w = 600 + (i * 37) % 241, h = 700 + (i * 53) % 401;
        const int left = (i * 97) % (kWidth - w), top = (i * 131) % (kHeight - h);
        panel.push_back(PixelLayer("layer" + std::to_string(i), left, top, w, h,
                                   DrawnPartPixels(w, h, static_cast<uint32_t>(i)), 1));
      }
      panel.push_back(GroupEnd());
    }
    TPsdBuilder builder;
    builder.Width = kWidth;
    builder.Height = kHeight;
    builder.Layers = TopDown(std::move(panel));
    const auto partial = path.string() + ".part";
    builder.Save(partial);
    std::filesystem::rename(partial, path);
    return path;
  }();
  return file;
}

// ---- this process's memory and time ----

// A "Vm..." line of /proc/self/status in bytes.
int64_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
      return std::atoll(line.c_str() + length + 1) * 1024;
  return 0;
}

// The resident peak starts again at the current resident size.
void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sec(usage.ru_utime) + sec(usage.ru_stime);
}

int64_t MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// ---- the library in a fresh process ----

struct TFreshRun {
  double WallMs = 0, CpuMs = 0;
  double Faults = 0;
  double PeakGrowthMB = 0;
};

// The child's part: open + first render, printed as one line.
int OpenOnce(const char* file, int threads) {
  SetPsdRenderThreads(threads);
  const int64_t before = StatusBytes("VmRSS");
  const double cpu0 = CpuSeconds();
  const int64_t faults0 = MinorFaults();
  const auto t0 = std::chrono::steady_clock::now();
  {
    TPSDImageAviUtl2 image;
    image.LoadFromFile(file);
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.3f %.3f %lld %lld\n", wall, (CpuSeconds() - cpu0) * 1e3,
                static_cast<long long>(MinorFaults() - faults0), static_cast<long long>(StatusBytes("VmHWM") - before));
  }
  return 0;
}

std::string SelfPath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

TFreshRun RunFresh(int threads) {
  std::string command;
  for (const std::string& part : {SelfPath(), std::string(" --open-once "), BigFile().string()}) command.append(part);
  command.append(" ").append(std::to_string(threads));
  TFreshRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  long long faults = 0, growth = 0;
  if (std::fscanf(pipe, "%lf %lf %lld %lld", &run.WallMs, &run.CpuMs, &faults, &growth) != 4) run = {};
  pclose(pipe);
  run.Faults = static_cast<double>(faults);
  run.PeakGrowthMB = static_cast<double>(growth) / 1e6;
  return run;
}

void BM_BigOpenAndFirstRender(benchmark::State& state) {
  BigFile();
  TFreshRun sum;
  double peak = 0;
  for (auto _ : state) {
    const TFreshRun run = RunFresh(static_cast<int>(state.range(0)));
    if (run.WallMs <= 0) state.SkipWithError("the fresh process failed");
    state.SetIterationTime(run.WallMs / 1e3);
    sum.CpuMs += run.CpuMs;
    sum.Faults += run.Faults;
    peak = std::max(peak, run.PeakGrowthMB);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu ms"] = sum.CpuMs / n;
  state.counters["faults"] = sum.Faults / n;
  state.counters["peak MB"] = peak;
  std::error_code error;
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(BigFile(), error)) / 1e6;
}
BENCHMARK(BM_BigOpenAndFirstRender)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(1)->Arg(0)->Iterations(3);

// Rendering the whole picture again with every plane decoded.
void BM_BigRender(benchmark::State& state) {
  SetPsdRenderThreads(static_cast<int>(state.range(0)));
  TPSDImageAviUtl2 image;
  image.LoadFromFile(BigFile());
  image.Render();
  for (auto _ : state) {
    image.Invalidate();
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
  SetPsdRenderThreads(0);
}
BENCHMARK(BM_BigRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1)->Arg(0);

// Hiding or showing one layer and rendering, as after a click in the tool:
// only the part under that layer is drawn again.
void BM_BigSwitchOneLayer(benchmark::State& state) {
  SetPsdRenderThreads(static_cast<int>(state.range(0)));
  TPSDImageAviUtl2 image;
  image.LoadFromFile(BigFile());
  image.Render();
  std::vector<TPsdFileLayer*> plain;
  for (const auto& layer : image.Layers())
    if (layer->FLayerType == 0) plain.push_back(layer.get());
  size_t next = 0;
  for (auto _ : state) {
    TPsdFileLayer& layer = *plain[(next++ * 37) % plain.size()];
    layer.SetTreeVisible(!layer.TreeVisible());
    image.Render();
    benchmark::DoNotOptimize(image.Bitmap().Pixel(0, 0));
  }
  SetPsdRenderThreads(0);
}
BENCHMARK(BM_BigSwitchOneLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1)->Arg(0);

// ---- the tool ----

// Pumps events until `done` or `limitMs` have passed.
template <class Done>
bool PumpUntil(Done done, int limitMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QApplication::processEvents();
  return true;
}

void PumpFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

std::filesystem::path SmallFile() {
  const auto path = std::filesystem::temp_directory_path() / "p2_big_psd_bench_small.psd";
  TPsdBuilder builder;
  builder.Width = 400;
  builder.Height = 600;
  builder.Layers = TopDown({GroupOpen("body"), PixelLayer("*a", 0, 0, 300, 500, DrawnPartPixels(300, 500, 1), 1),
                            PixelLayer("*b", 50, 50, 300, 500, DrawnPartPixels(300, 500, 2), 1), GroupEnd()});
  builder.Save(path.string());
  return path;
}

TPsdFileTreeView* TreeView(TFormChara& form) { return form.FramePSD()->FrameEdit()->FrameDress()->TreeView(); }

// The layer's name, with or without the "*" the tool gives exclusive layers.
bool NamedAs(const TPsdFileTree& node, const std::string& name) {
  const std::string shown = node.Name();
  return shown == name || shown == "*" + name;
}

// The tree node of the layer named `name`, its group opened first.
QTreeWidgetItem* LayerNode(TFormChara& form, const std::string& name) {
  TPsdFileTreeView* tree = TreeView(form);
  PumpUntil([tree] { return !tree->IsThread(); });
  for (const auto& node : form.PsdImage().TreeLists())
    if (NamedAs(*node, name) && !node->FOwners.empty() && node->FOwners.back()->FNode != nullptr)
      static_cast<QTreeWidgetItem*>(node->FOwners.back()->FNode)->setExpanded(true);
  PumpUntil([tree] { return !tree->IsThread(); });
  for (const auto& node : form.PsdImage().TreeLists())
    if (NamedAs(*node, name)) return static_cast<QTreeWidgetItem*>(node->FNode);
  return nullptr;
}

// Clicks the node and waits for the preview to show the change; the time
// in ms, or -1 when the preview never rendered.
double ClickToPreview(TFormChara& form, QTreeWidgetItem* node) {
  TPsdFileTreeView* tree = TreeView(form);
  TFramePSDPreview* preview = form.FramePSD()->FormPreview()->FramePreview();
  tree->scrollToItem(node);
  PumpFor(50);
  const int renders = preview->RenderCount();
  QElapsedTimer timer;
  timer.start();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
  if (!PumpUntil([&] { return preview->RenderCount() > renders; }, 20000)) return -1;
  // The repaint it asked for.
  preview->Image()->repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_BigInTheTool(benchmark::State& state) {
  const auto big = BigFile();
  const TFreshRun library = RunFresh(0);
  const auto docs = std::filesystem::temp_directory_path() / ("p2_big_psd_bench_docs_" + std::to_string(getpid()));
  std::filesystem::remove_all(docs);
  std::filesystem::create_directories(docs);
  setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
  SetAppFolderRoot("Pelmora2");
  RegisterCharaAliasKinds();
  for (auto _ : state) {
    TFormChara form;
    form.FrameList()->Confirm = [](const std::string&) { return mrOk; };
    form.show();
    form.DropFiles({SmallFile().string()});
    PumpFor(1000);
    const int64_t empty = StatusBytes("VmRSS");
    ResetResidentPeak();

    QElapsedTimer timer;
    timer.start();
    form.DropFiles({big.string()});
    const int row = form.Charas().IndexOfFileName(big.string());
    form.FrameList()->SetItemIndex(row);
    form.ChooseChara(form.Charas()[row]);
    // A double click on the set-up: chosen, and its editor opened.
    form.FramePSD()->ListView()->SetItemIndex(0);
    form.FramePSD()->ViewChange(true);
    TFramePSDPreview* preview = form.FramePSD()->FormPreview()->FramePreview();
    PumpUntil([&] { return preview->RenderCount() > 0 && !preview->Timer().isActive(); });
    const double chooseMs = static_cast<double>(timer.elapsed());
    PumpFor(2000);
    const int64_t chosenPeak = StatusBytes("VmHWM") - empty;

    std::vector<double> clicks;
    for (int k = 0; k < 6; ++k) {
      QTreeWidgetItem* node = LayerNode(form, "layer" + std::to_string((k % 3) * kPerGroup * 13 + k));
      if (node == nullptr) {
        state.SkipWithError("no layer node");
        break;
      }
      clicks.push_back(ClickToPreview(form, node));
    }
    PumpFor(500);

    form.FramePSD()->ViewChange(false);
    form.FrameList()->SetItemIndex(row);
    form.FrameList()->Unregister();
    PumpFor(2000);
    const int64_t after = StatusBytes("VmRSS");

    std::sort(clicks.begin(), clicks.end());
    state.counters["choose ms"] = chooseMs;
    state.counters["chosen peak MB"] = static_cast<double>(chosenPeak) / 1e6;
    state.counters["library peak MB"] = library.PeakGrowthMB;
    state.counters["x library"] = static_cast<double>(chosenPeak) / 1e6 / library.PeakGrowthMB;
    state.counters["unregistered MB over empty"] = static_cast<double>(after - empty) / 1e6;
    if (!clicks.empty()) {
      state.counters["click median ms"] = clicks[clicks.size() / 2];
      state.counters["click max ms"] = clicks.back();
    }
  }
  std::filesystem::remove_all(docs);
}
BENCHMARK(BM_BigInTheTool)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--open-once") == 0) return OpenOnce(argv[2], std::atoi(argv[3]));
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
