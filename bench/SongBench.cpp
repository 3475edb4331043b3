// Reading songs: each kind of music file, the largest MIDI file at hand, and
// the song cache.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/SongData.h"
#include "music/SongReaderSMF.h"
#include "music/SongReaderUST.h"
#include "music/SongReaderVSQX.h"

namespace fs = std::filesystem;
using namespace p2;

namespace {

// Returns the biggest .mid file in the directory by size, or an empty path when the directory is
// missing or holds no .mid file; callers check for that empty result and skip.
fs::path LargestMidi() {
  fs::path largest;
  std::error_code error;
  // The error_code overload makes a missing directory yield an empty iteration instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator("/usr/share/planetblupi/music", error))
    if (entry.path().extension() == ".mid" && (largest.empty() || entry.file_size() > fs::file_size(largest)))
      largest = entry.path();
  return largest;
}

// ReadMidiBytes checks that this path exists, so a missing file skips BM_ReadMidiWithLyrics.
const char* const kLyricSong = "/usr/share/games/openttd/baseset/openmsx/city_blues_redfarn.mid";

// Builds the lines of a UST song: two setting lines, then four lines per note, then the track end,
// so 2000 notes give 2 + 8000 + 1 = 8003 lines. Note 13, for example, becomes "[#0013]",
// Length=240, Lyric=く (lyrics[13 % 6]) and NoteNum=61 (60 + 13 % 12).
std::vector<std::string> GeneratedUst(int notes) {
  std::vector<std::string> lines{"[#SETTING]", "Tempo=128.00"};
  const char* lyrics[] = {"さ", "く", "ら", "きゃ", "ー", "R"};
  for (int i = 0; i < notes; ++i) {
    // "[#%04d]" takes 7 characters plus the terminator for any index up to 9999, which covers the
    // 2000 notes the benchmark asks for.
    char section[16];
    std::snprintf(section, sizeof section, "[#%04d]", i);
    lines.insert(lines.end(), {section, "Length=240", std::string("Lyric=") + lyrics[i % 6],
                               "NoteNum=" + std::to_string(60 + i % 12)});
  }
  lines.push_back("[#TRACKEND]");
  return lines;
}

// Builds VSQX text with one part whose notes each start at i * 240 and last 240, so they follow
// each other without gaps, with pitches cycling through 60..71 and the same lyric on every note.
std::string GeneratedVsqx(int notes) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vsq4><masterTrack><resolution>480</resolution>"
      "<tempo><t>0</t><v>12800</v></tempo></masterTrack><vsTrack><tNo>0</tNo><vsPart>";
  for (int i = 0; i < notes; ++i)
    xml += "<note><t>" + std::to_string(i * 240) + "</t><dur>240</dur><n>" + std::to_string(60 + i % 12) +
           "</n><y><![CDATA[あい]]></y></note>";
  return xml + "</vsPart></vsTrack></vsq4>";
}

// Runs after every reader so that each timed read also covers building the song's track and beats.
void BuildDerived(TSongData& song) {
  song.NotesToTrack();
  song.BuildBeats();
}

// Reads the file into memory once before the loop, so each iteration times only parsing and
// derivation, not disk access. An empty path fails fs::exists and skips the benchmark. The song
// object is reused, so the notes counter comes from the last iteration.
void ReadMidiBytes(benchmark::State& state, const fs::path& file) {
  if (!fs::exists(file)) {
    state.SkipWithError("song packages not installed (scripts/install-deps)");
    return;
  }
  const std::string bytes = ReadFileBytes(file);
  TSongData song;
  for (auto _ : state) {
    // Empties the reused song so each pass parses into the same starting state.
    song.Clear();
    TSongReaderSMF().LoadFromBytes(bytes, song);
    BuildDerived(song);
    benchmark::DoNotOptimize(song.Tracks().Count());
  }
  state.counters["notes"] = song.Notes().Count();
}

void BM_ReadLargestMidi(benchmark::State& state) { ReadMidiBytes(state, LargestMidi()); }
void BM_ReadMidiWithLyrics(benchmark::State& state) { ReadMidiBytes(state, kLyricSong); }

// Unlike ReadMidiBytes, each iteration goes through LoadFromMusicFile with the path, so the file
// read is part of the timed work.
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

// Argument 0 times writing the loaded song to cache lines, and 1 times parsing those lines back.
// The lines are produced once before the loop, and the "lines" counter is their count.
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

const char* const kColdSong = "/usr/share/planetblupi/music/music009.mid";

struct TFirstRead {
  double Seconds = 0;
  long MinorFaults = 0;
  double CpuSeconds = 0;
};

// CPU time of the calling thread only, the thread on which the repeated read runs.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the one-read program in a fresh process; false when it fails.
bool FirstReadInFreshProcess(const char* file, TFirstRead& result) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes to the pipe instead of stdout, and its copy of the read end is closed.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string program = P2_BINARY_DIR "/bench/song_read_once";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read() would never see end-of-file and the loop below
  // would block after the child exits.
  close(pipeEnds[1]);
  std::string output;
  char buffer[256];
  // When the spawn failed, the loop does not run and nothing is read.
  for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  long long nanoseconds = 0, cpuNanoseconds = 0;
  // The expected output is elapsed nanoseconds, minor faults and CPU nanoseconds, separated by
  // whitespace.
  if (std::sscanf(output.c_str(), "%lld %ld %lld", &nanoseconds, &result.MinorFaults, &cpuNanoseconds) != 3)
    return false;
  result.Seconds = double(nanoseconds) / 1e9;
  result.CpuSeconds = double(cpuNanoseconds) / 1e9;
  return true;
}

// The first read of a song in a fresh process (timed inside that process by
// song_read_once, so start-up is not counted) against a repeated read in this
// process, one of each per iteration. The reported time is the first read's;
// "vs_repeated" is first-read time / repeated-read time, "cpu_vs_repeated" the
// same for the CPU time each read took (less disturbed by other programs on a
// shared machine), "faults" the first read's minor page faults.
void BM_FirstReadInFreshProcess(benchmark::State& state) {
  if (!fs::exists(kColdSong)) {
    state.SkipWithError("song packages not installed (scripts/install-deps)");
    return;
  }
  TSongData song;
  // The untimed load before the loop means every timed repeated read runs in a process that has
  // already read the song once.
  song.LoadFromMusicFile(kColdSong);
  using Clock = std::chrono::steady_clock;
  double firstTotal = 0, repeatedTotal = 0, firstCpu = 0, repeatedCpu = 0;
  long faults = 0;
  for (auto _ : state) {
    TFirstRead first;
    if (!FirstReadInFreshProcess(kColdSong, first)) {
      state.SkipWithError("song_read_once failed");
      return;
    }
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    song.LoadFromMusicFile(kColdSong);
    repeatedTotal += std::chrono::duration<double>(Clock::now() - start).count();
    repeatedCpu += ThreadCpuSeconds() - cpu;
    firstTotal += first.Seconds;
    firstCpu += first.CpuSeconds;
    faults += first.MinorFaults;
    // With UseManualTime, the reported time is the child's own measurement, not this loop's wall
    // time.
    state.SetIterationTime(first.Seconds);
  }
  const double iterations = double(state.iterations());
  state.counters["repeated_ms"] = repeatedTotal * 1000 / iterations;
  // Both ratios compare totals over all iterations, not per-iteration averages.
  state.counters["vs_repeated"] = firstTotal / repeatedTotal;
  state.counters["cpu_vs_repeated"] = firstCpu / repeatedCpu;
  state.counters["faults"] = double(faults) / iterations;
}

}  // namespace

// Fixed at 40 iterations, because each one spawns a process.
BENCHMARK(BM_FirstReadInFreshProcess)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargestMidi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestMidiFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMidiWithLyrics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUst)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVsqx)->Arg(2000)->Unit(benchmark::kMillisecond);
// ArgName labels the runs load:0 (saving) and load:1 (loading).
BENCHMARK(BM_SongCacheRoundTrip)->ArgName("load")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
