/*
 * Writes and reads the song cache as a two-level section file. Saving serializes the song
 * information under "{Root}" and each list as items numbered from 0 in list order, then wraps each
 * body in its outer "[...]" section. Loading clears the song, reads the information, notes and
 * tempos, sorts the tempos by tick and then rebuilds tracks and beats from them, so the saved
 * tracks and beats serve only as a record.
 */
#include "music/SongCacheFile.h"

#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "music/SongData.h"

namespace p2 {

namespace {

// The order pairs with the bodies array in SaveSongCacheLines: entry i is written with bodies[i],
// so the two must stay in step.
const char* const kOuterSections[] = {"Info", "Note", "Track", "Tempo", "Beat"};

// An inner section file: "{0}", the item's lines, "{1}", ...
template <class List>
TStrings NumberedBody(const List& list) {
  // Numbering starts at 0 and follows the list order, which LoadNumbered relies on to read the
  // items back in the same order.
  TStrings body;
  int index = 0;
  for (const auto& item : list) {
    body.push_back("{" + std::to_string(index++) + "}");
    SerializeObjectToStringsKeepBlanks(*item, body);
  }
  return body;
}

// Reads the inner sections "0", "1", ... in turn until the first missing number.
template <class List>
void LoadNumbered(const TStrings& body, List& list) {
  // Braces as brackets keep the inner headers apart from the outer "[...]" ones.
  TSectionFileManager inner;
  inner.SetBrackets("{", "}");
  inner.LoadFromStrings(body);
  std::unordered_map<std::string_view, const TSectionItem*> byName;
  // emplace keeps the first section of a name, so a repeated number reads only its first body.
  for (const auto& section : inner.Sections()) byName.emplace(section->FName, section.get());
  // The loop ends at the first gap: sections "0", "1" and "3" load two items.
  for (size_t i = 0;; ++i) {
    const auto it = byName.find(std::to_string(i));
    if (it == byName.end()) break;
    DeserializeObjectFromStrings(*list.AddNew(), it->second->FStrings);
  }
}

}  // namespace

std::filesystem::path SongCacheFileOf(const std::filesystem::path& musicFile) {
  std::filesystem::path cache = musicFile;
  // "song.mid" becomes "song.ini"; a music file that already ends in ".ini" maps to itself.
  cache.replace_extension(".ini");
  return cache;
}

void SaveSongCacheLines(const TSongData& song, TStrings& lines) {
  TStrings info{"{Root}"};
  SerializeObjectToStringsKeepBlanks(song.Info(), info);
  const TStrings bodies[] = {info, NumberedBody(song.Notes()), NumberedBody(song.Tracks()), NumberedBody(song.Tempos()),
                             NumberedBody(song.Beats())};
  for (size_t i = 0; i < std::size(kOuterSections); ++i) {
    lines.push_back(std::string("[") + kOuterSections[i] + "]");
    lines.insert(lines.end(), bodies[i].begin(), bodies[i].end());
  }
}

void SaveSongCacheFile(const TSongData& song, const std::filesystem::path& file) {
  TStrings lines;
  SaveSongCacheLines(song, lines);
  SaveLinesUtf8(file, lines);
}

void LoadSongCacheFile(const std::filesystem::path& file, TSongData& song) {
  // Clearing first means a missing path, or one that is not a regular file, gives an empty song;
  // the error_code overload keeps that check from throwing.
  song.Clear();
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  LoadSongCacheLines(SplitLines(DecodeTextAutoEncoding(ReadFileBytes(file))), song);
}

// Tracks and beats are not read: both are rebuilt from the notes and tempos.
void LoadSongCacheLines(const TStrings& lines, TSongData& song) {
  song.Clear();
  TSectionFileManager outer;
  outer.LoadFromStrings(lines);
  // A missing section is skipped, so the information keeps the defaults Clear set.
  if (const TSectionItem* info = outer.FindSection("Info")) {
    TSectionFileManager inner;
    inner.SetBrackets("{", "}");
    inner.LoadFromStrings(info->FStrings);
    if (const TSectionItem* root = inner.FindSection("Root")) DeserializeObjectFromStrings(song.Info(), root->FStrings);
  }
  if (const TSectionItem* notes = outer.FindSection("Note")) LoadNumbered(notes->FStrings, song.Notes());
  if (const TSectionItem* tempos = outer.FindSection("Tempo")) LoadNumbered(tempos->FStrings, song.Tempos());
  // Tick lookups need the tempo map in tick order; a file written here already is.
  song.Tempos().Sort([](const TSongTempoItem& a, const TSongTempoItem& b) { return a.Delta < b.Delta; });
  // NotesToTrack sets the song length that BuildBeats stops at, so it must run first.
  song.NotesToTrack();
  song.BuildBeats();
}

}  // namespace p2
