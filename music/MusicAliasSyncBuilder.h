#pragma once
// Builds the beat copies of a template alias object: from the first note of
// the chosen track to its last, one copy per beat of the tempo in force at
// the first note, each lasting one beat in frames of the edited project.

#include <cstdint>
#include <string>

namespace p2 {

class TALiasList;
class TMusicAliasSync;
class TSongData;
class TSongNoteListEx;

inline constexpr int kMaxAliasSyncCopies = 9999;

class TMusicAliasSyncBuilder {
 public:
  // Appends the copies to `alias`. `frameSec` is the project's seconds per
  // frame (the editor's when omitted). Always true; missing template, empty
  // template, unknown track or a track without notes build nothing.
  bool Build(TALiasList& alias, const TSongData& song, const TMusicAliasSync& config, double frameSec = 0);
  // Why the last Build made no copy, for the user; empty when it made some
  // or no reason is known.
  const std::string& Unbuilt() const { return FUnbuilt; }

  // Seconds per beat at `sec`: the last tempo event at or before it; 120
  // beats per minute before the first event or without any.
  static double BeatSecAt(const TSongData& song, double sec);

 private:
  void BuildTempo();
  // The template's objects; false, and Unbuilt says why, when there are none.
  bool LoadTemplate(TALiasList& templ);
  // The notes of the chosen track; null, and Unbuilt says why, when it has none.
  const TSongNoteListEx* TrackNotes();

  TALiasList* FAlias = nullptr;
  const TSongData* FSong = nullptr;
  const TMusicAliasSync* FConfig = nullptr;
  double FTickSec = 0;
  std::string FUnbuilt;
};

}  // namespace p2
