// Caption rendering: a full-screen caption frame as the editor reads it, and
// the layout of a long document.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Bitmap.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "host/InputDriver.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicLyricTelopRender.h"
#include "tests/common/TempDir.h"

namespace p2 {
namespace {

const char* const kKana =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";

// `lines` lines of `perLine` characters, every other character with a
// reading, each line on its own row and all of them sung around 5 s.
TMusicLyricTelop FullScreenDocument(int lines, int perLine) {
  const std::u32string kana = Utf8ToUtf32(kKana);
  TStrings lyrics;
  for (int i = 0; i < lines; ++i) {
    std::u32string line;
    for (int k = 0; k < perLine; ++k) {
      line += kana[static_cast<size_t>(i * perLine + k) % kana.size()];
      if (k % 2 == 0) line += U"(か)";
    }
    lyrics.push_back(Utf32ToUtf8(line));
  }
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics(lyrics);
  for (int i = 0; i < doc.Lines.Count(); ++i) {
    doc.Lines[i]->Row = i;
    auto& groups = doc.Lines[i]->Groups;
    for (int j = 0; j < groups.Count(); ++j) {
      groups[j]->StartSec = 4.0 + j * 0.1;
      groups[j]->EndSec = 4.1 + j * 0.1;
    }
  }
  doc.UpdateTime();
  doc.EnsureRow();
  doc.Rows[0]->RowHeight = 140;
  return doc;
}

// One frame through the plug-in as the editor asks for it, against writing
// the frame's bytes once with memset into the same buffer. Both are timed in
// every iteration, so a loaded machine slows both alike; the reported time is
// the plug-in's, "vs_memset" is plug-in time / memset time.
void BM_PluginFullScreenFrame(benchmark::State& state) {
  TMusicLyricTelop doc = FullScreenDocument(int(state.range(0)), int(state.range(1)));
  p2test::TempDir dir;
  doc.Filename = PathToUtf8(dir / "bench.lyrictelop");
  doc.SaveToFile();
  TInputDriver input;
  std::string error;
  if (!input.Load(P2_BINARY_DIR "/lyric_input/Pelmora2_LyricTelop.so", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const TInputPluginTable* table = input.Table();
  const std::u16string path = Utf8ToUtf16(doc.Filename);
  TInputHandle handle = table->func_open(path.c_str());
  std::vector<uint8_t> buffer(1920 * 1080 * 4);
  using Clock = std::chrono::steady_clock;
  Clock::duration pluginTime{}, memsetTime{};
  int32_t frame = 150;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(table->func_read_video(handle, frame, buffer.data()));
    benchmark::ClobberMemory();
    const auto rendered = Clock::now();
    std::memset(buffer.data(), frame, buffer.size());
    benchmark::ClobberMemory();
    const auto filled = Clock::now();
    pluginTime += rendered - start;
    memsetTime += filled - rendered;
    state.SetIterationTime(std::chrono::duration<double>(rendered - start).count());
    frame = frame == 180 ? 150 : frame + 1;
  }
  table->func_close(handle);
  const double iterations = double(state.iterations());
  state.counters["memset_ms"] = std::chrono::duration<double, std::milli>(memsetTime).count() / iterations;
  state.counters["vs_memset"] = double(pluginTime.count()) / double(std::max<Clock::rep>(memsetTime.count(), 1));
}
// Two 13-character lines with readings (the usual karaoke frame), and seven
// lines of 19 filling the screen.
BENCHMARK(BM_PluginFullScreenFrame)->Args({2, 13})->Args({7, 19})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderFullScreenFrame(benchmark::State& state) {
  TMusicLyricTelop doc = FullScreenDocument(7, 19);
  TMusicLyricTelopRender render;
  render.AviUtl2 = true;
  render.SetLyricTelop(&doc);
  doc.MakeLyricBitmap(render.Width(), render.Height());
  double sec = 5.0;
  for (auto _ : state) {
    render.Render(sec);
    benchmark::DoNotOptimize(render.Bitmap().Bits());
    sec = sec > 6.0 ? 5.0 : sec + 1.0 / 30;
  }
}
BENCHMARK(BM_RenderFullScreenFrame)->Unit(benchmark::kMillisecond);

// Filling the tool renderer's frame with its background.
void BM_FillFullScreenFrame(benchmark::State& state) {
  Bitmap frame(1920, 1080);
  for (auto _ : state) {
    frame.Fill(0xFF010101u);
    benchmark::DoNotOptimize(frame.Bits());
  }
}
BENCHMARK(BM_FillFullScreenFrame)->Unit(benchmark::kMillisecond);

// Analysis and layout of 2,000 characters (100 lines of 20).
void BM_LayoutDocument2000(benchmark::State& state) {
  const TMusicLyricTelop source = FullScreenDocument(100, 20);
  TStrings lyrics;
  for (const auto& line : source.Lines) lyrics.push_back(line->Lyric);
  for (auto _ : state) {
    TMusicLyricTelop doc;
    doc.UpdateFromLyrics(lyrics);
    doc.MakeLyricBitmap(1920, 1080);
    benchmark::DoNotOptimize(doc.Lines[99]->Groups[0]->Lyrics[0]->X);
  }
}
BENCHMARK(BM_LayoutDocument2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace p2
