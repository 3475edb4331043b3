// Reading songs: each kind of music file, the largest MIDI file at hand, and
// the song cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/SongData.h"
#include "music/SongReaderSMF.h"
#include "music/SongReaderUST.h"
#include "music/SongReaderVSQX.h"

namespace fs = std::filesystem;
using namespace p2;

namespace {

fs::path LargestMidi() {
  fs::path largest;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/share/planetblupi/music", error))
    if (entry.path().extension() == ".mid" && (largest.empty() || entry.file_size() > fs::file_size(largest)))
      largest = entry.path();
  return largest;
}

const char* const kLyricSong = "/usr/share/games/openttd/baseset/openmsx/city_blues_redfarn.mid";

std::vector<std::string> GeneratedUst(int notes) {
  std::vector<std::string> lines{"[#SETTING]", "Tempo=128.00"};
  const char* lyrics[] = {"さ", "く", "ら", "きゃ", "ー", "R"};
  for (int i = 0; i < notes; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "[#%04d]", i);
    lines.insert(lines.end(), {section, "Length=240", std::string("Lyric=") + lyrics[i % 6], "NoteNum=" + std::to_string(60 + i % 12)});
  }
  lines.push_back("[#TRACKEND]");
  return lines;
}

std::string GeneratedVsqx(int notes) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vsq4><masterTrack><resolution>480</resolution>"
                    "<tempo><t>0</t><v>12800</v></tempo></masterTrack><vsTrack><tNo>0</tNo><vsPart>";
  for (int i = 0; i < notes; ++i)
    xml += "<note><t>" + std::to_string(i * 240) + "</t><dur>240</dur><n>" + std::to_string(60 + i % 12) +
           "</n><y><![CDATA[あい]]></y></note>";
  return xml + "</vsPart></vsTrack></vsq4>";
}

void BuildDerived(TSongData& song) {
  song.NotesToTrack();
  song.BuildBeats();
}

void ReadMidiBytes(benchmark::State& state, const fs::path& file) {
  if (!fs::exists(file)) {
    state.SkipWithError("song packages not installed (scripts/install-deps)");
    return;
  }
  const std::string bytes = ReadFileBytes(file);
  TSongData song;
  for (auto _ : state) {
    song.Clear();
    TSongReaderSMF().LoadFromBytes(bytes, song);
    BuildDerived(song);
    benchmark::DoNotOptimize(song.Tracks().Count());
  }
  state.counters["notes"] = song.Notes().Count();
}

void BM_ReadLargestMidi(benchmark::State& state) { ReadMidiBytes(state, LargestMidi()); }
void BM_ReadMidiWithLyrics(benchmark::State& state) { ReadMidiBytes(state, kLyricSong); }

void BM_LoadLargestMidiFile(benchmark::State& state) {
  const fs::path file = LargestMidi();
  if (file.empty()) {
    state.SkipWithError("song packages not installed (scripts/install-deps)");
    return;
  }
  TSongData song;
  for (auto _ : state) benchmark::DoNotOptimize(song.LoadFromMusicFile(file));
  state.counters["notes"] = song.Notes().Count();
}

void BM_ReadUst(benchmark::State& state) {
  const auto lines = GeneratedUst(int(state.range(0)));
  TSongData song;
  for (auto _ : state) {
    song.Clear();
    TSongReaderUST().LoadFromLines(lines, song);
    BuildDerived(song);
  }
  state.counters["notes"] = song.Notes().Count();
}

void BM_ReadVsqx(benchmark::State& state) {
  const std::string xml = GeneratedVsqx(int(state.range(0)));
  TSongData song;
  for (auto _ : state) {
    song.Clear();
    TSongReaderVSQX().LoadFromBytes(xml, song);
    BuildDerived(song);
  }
  state.counters["notes"] = song.Notes().Count();
}

void BM_SongCacheRoundTrip(benchmark::State& state) {
  const fs::path file = LargestMidi();
  if (file.empty()) {
    state.SkipWithError("song packages not installed (scripts/install-deps)");
    return;
  }
  TSongData song;
  song.LoadFromMusicFile(file);
  const bool save = state.range(0) == 0;
  TStrings lines;
  song.SaveToStrings(lines);
  TSongData loaded;
  for (auto _ : state) {
    if (save) {
      TStrings out;
      song.SaveToStrings(out);
      benchmark::DoNotOptimize(out.size());
    } else {
      loaded.LoadFromStrings(lines);
    }
  }
  state.counters["lines"] = double(lines.size());
}

}  // namespace

BENCHMARK(BM_ReadLargestMidi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestMidiFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMidiWithLyrics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUst)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVsqx)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongCacheRoundTrip)->ArgName("load")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
