/*
 * Reads UST text line by line into the song, carrying the pending note in member state between
 * lines. LoadFromLines resets that state and sets defaults: division 480, 120 BPM and an unnamed
 * track 0. Blank lines and ";" lines are skipped. A section header commits the pending note and
 * switches section; #SETTING lines may set the tempo, and lines of a "#digits" section fill the
 * pending note. Each committed note, rest or not, moves a tick cursor by its length, so notes
 * follow one another on track 0.
 */
#include "music/SongReaderUST.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"

namespace p2 {

namespace {

bool IsSectionLine(std::string_view line) { return line.size() > 2 && line.front() == '[' && line.back() == ']'; }

// "#" followed by one or more digits and nothing else.
bool IsNoteSection(std::string_view name) {
  return name.size() > 1 && name[0] == '#' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct TKeyValue {
  std::string Key;
  std::string Value;
};

// Splits at the first "="; the key trimmed, the value as it is.
std::optional<TKeyValue> ParseKeyValue(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  TKeyValue kv{Trim(line.substr(0, equals)), std::string(line.substr(equals + 1))};
  // A line such as "=x" has no key and is dropped like one without "=".
  if (kv.Key.empty()) return std::nullopt;
  return kv;
}

}  // namespace

bool TSongReaderUST::TryParseTempo(std::string_view text, double& bpm) {
  const auto value = ParseFloat(ReplaceAll(Trim(text), ",", "."));
  if (!value) return false;
  bpm = *value;
  return true;
}

int32_t TSongReaderUST::LeadingInteger(std::string_view raw) {
  const std::string trimmed = Trim(raw);
  std::string_view text = trimmed;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Capping at INT32_MAX + 1 keeps long digit runs from overflowing and lets "-2147483648"
    // negate to exactly the minimum; "99999999999" caps to 2147483648 and is then clamped to
    // 2147483647.
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
  }
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void TSongReaderUST::LoadFromFile(const std::filesystem::path& file, TSongData& song) {
  LoadFromLines(SplitLines(LoadTextAutoEncoding(file)), song);
}

void TSongReaderUST::InitDefaults(TSongData& song) {
  song.Info().Division = 480;
  ApplyTempoBPM(120, song);
  song.Tracks().AddTrackName(0, "");
}

void TSongReaderUST::ApplyTempoBPM(double bpm, TSongData& song) {
  if (bpm <= 0) return;
  song.Tempos().AddTempo(0, 60000000.0 / bpm, song.Info().Division);
}

void TSongReaderUST::LoadFromLines(const std::vector<std::string>& lines, TSongData& song) {
  InitDefaults(song);
  FCurrentTick = 0;
  FCurrentSection.clear();
  FHasNoteSection = false;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (IsSectionLine(line)) {
      // A note section's values are only complete when the next header appears, so it is committed
      // before the section changes.
      CommitNoteSection(song);
      FCurrentSection = std::string(line.substr(1, line.size() - 2));
      // The last note was committed just above; anything after #TRACKEND is ignored.
      if (SameText(FCurrentSection, "#TRACKEND")) return;
      // Other sections leave FHasNoteSection false, so their lines are ignored.
      if (IsNoteSection(FCurrentSection)) BeginNoteSection();
    } else if (SameText(FCurrentSection, "#SETTING")) {
      ParseHeaderLine(line, song);
    } else if (FHasNoteSection) {
      ParseNoteLine(line);
    }
  }
  CommitNoteSection(song);
}

void TSongReaderUST::ParseHeaderLine(std::string_view line, TSongData& song) {
  const auto kv = ParseKeyValue(line);
  double bpm = 0;
  if (kv && SameText(kv->Key, "Tempo") && TryParseTempo(kv->Value, bpm)) ApplyTempoBPM(bpm, song);
}

void TSongReaderUST::BeginNoteSection() {
  FHasNoteSection = true;
  FNoteLength = 0;
  FNoteLyric.clear();
  // A section without NoteNum gets key 60.
  FNoteNum = 60;
}

void TSongReaderUST::ParseNoteLine(std::string_view line) {
  const auto kv = ParseKeyValue(line);
  if (!kv) return;
  if (SameText(kv->Key, "Length"))
    FNoteLength = LeadingInteger(kv->Value);
  else if (SameText(kv->Key, "Lyric"))
    FNoteLyric = kv->Value;
  else if (SameText(kv->Key, "NoteNum"))
    FNoteNum = LeadingInteger(kv->Value);
}

void TSongReaderUST::CommitNoteSection(TSongData& song) {
  if (!FHasNoteSection) return;
  FHasNoteSection = false;
  // A zero or negative length adds nothing and leaves the cursor where it is.
  if (FNoteLength <= 0) return;
  const std::string lyric = Trim(FNoteLyric);
  const bool rest = lyric.empty() || SameText(lyric, "R");
  if (!rest) AddNormalizedNote({0, FCurrentTick, FCurrentTick + FNoteLength, FNoteNum, FNoteLyric}, song);
  // Lengths 480, a rest of 240, then 480 give notes at ticks 0–480 and 720–1200.
  FCurrentTick += FNoteLength;
}

}  // namespace p2
