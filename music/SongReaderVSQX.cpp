/*
 * Reads VSQX XML into the song: MIDI data is refused, Shift_JIS text is converted to UTF-8, and
 * pugixml parses the result. Elements match by local name, ignoring namespace prefixes. The master
 * track sets division, first tempo and time signature; then, only under a vsq4 root, each
 * vsTrack's parts give notes.
 */
#include "music/SongReaderVSQX.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"

namespace p2 {

namespace {

// Drops any prefix: "vsq4:note" and "note" both give "note".
std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsElement(const pugi::xml_node& node, std::string_view localName) {
  return node.type() == pugi::node_element && SameText(LocalName(node), localName);
}

// The first matching child only; when none matches, the empty node returned tests false.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view localName) {
  for (pugi::xml_node child : parent.children())
    if (IsElement(child, localName)) return child;
  return {};
}

std::optional<int32_t> ChildInt32(const pugi::xml_node& parent, std::string_view localName) {
  const pugi::xml_node child = Child(parent, localName);
  if (!child) return std::nullopt;
  return ParseInt32(child.text().get());
}

// pugixml reads UTF-8 and UTF-16/32; a Shift_JIS declaration is converted first.
std::string ToUtf8Xml(std::string_view bytes) {
  // A byte-order mark lets pugixml detect the encoding itself, so such bytes pass unchanged.
  if (StartsWith(bytes, "\xEF\xBB\xBF") || StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF"))
    return std::string(bytes);
  // Only the first 200 bytes are searched, lowercased so encoding names match in any case.
  const std::string head = LowerAscii(bytes.substr(0, std::min<size_t>(bytes.size(), 200)));
  const size_t declEnd = head.find("?>");
  if (StartsWith(head, "<?xml") && declEnd != std::string::npos) {
    // Names are sought in the declaration alone, so text elsewhere cannot switch the encoding.
    const std::string decl = head.substr(0, declEnd);
    for (const char* name : {"shift_jis", "shift-jis", "sjis", "cp932", "windows-31j", "x-sjis"}) {
      if (decl.find(name) != std::string::npos) return Cp932ToUtf8(bytes);
    }
  }
  return std::string(bytes);
}

void ParseMasterTrack(const pugi::xml_node& root, TSongData& song) {
  TSongInfo& info = song.Info();
  info.Division = 480;
  info.TimeSigNumerator = 4;
  info.TimeSigDenominator = 4;
  for (pugi::xml_node master : root.children()) {
    if (!IsElement(master, "masterTrack")) continue;
    // Resolution is read before the tempo so the tempo is added with this file's division.
    if (const auto resolution = ChildInt32(master, "resolution"); resolution && *resolution > 0)
      info.Division = *resolution;
    if (const pugi::xml_node tempo = Child(master, "tempo")) {  // later tempo changes are not read
      const auto tick = ChildInt32(tempo, "t");
      const auto bpm100 = ChildInt32(tempo, "v");
      // v is beats per minute times 100, so 6,000,000,000 / v gives microseconds per quarter note:
      // v = 12000 (120 BPM) gives 500000.
      if (tick && bpm100 && *bpm100 > 0) song.Tempos().AddTempo(*tick, 6000000000.0 / *bpm100, info.Division);
    }
    if (const pugi::xml_node timeSig = Child(master, "timeSig")) {
      if (const auto nu = ChildInt32(timeSig, "nu")) info.TimeSigNumerator = *nu;
      if (const auto de = ChildInt32(timeSig, "de")) info.TimeSigDenominator = *de;
    }
  }
}

void ParseVSQ4(const pugi::xml_node& root, TSongData& song) {
  for (pugi::xml_node track : root.children()) {
    if (!IsElement(track, "vsTrack")) continue;
    int32_t trackNo = 0;
    // A track without tNo puts its notes on track 0 and registers no name.
    if (const auto number = ChildInt32(track, "tNo")) {
      trackNo = *number;
      song.Tracks().AddTrackName(trackNo, "");
    }
    for (pugi::xml_node part : track.children()) {
      if (!IsElement(part, "vsPart")) continue;
      for (pugi::xml_node note : part.children()) {
        if (!IsElement(note, "note")) continue;
        const auto t = ChildInt32(note, "t");
        const auto dur = ChildInt32(note, "dur");
        const auto n = ChildInt32(note, "n");
        // A note missing start, length or key is skipped; one without y gets no lyric item.
        if (!t || !dur || !n) continue;
        const pugi::xml_node lyric = Child(note, "y");
        AddNormalizedNote({trackNo, *t, int64_t(*t) + *dur, *n, lyric ? lyric.text().get() : ""}, song);
      }
    }
  }
}

}  // namespace

void TSongReaderVSQX::LoadFromFile(const std::filesystem::path& file, TSongData& song) {
  LoadFromBytes(ReadFileBytes(file), song);
}

void TSongReaderVSQX::LoadFromBytes(std::string_view bytes, TSongData& song) {
  // VSQ files are MIDI data beginning with "MThd"; they get their own message instead of an XML
  // parse error.
  if (StartsWith(bytes, "MThd")) throw ESongReadError("Unsupported song file: VSQ files (MIDI data) cannot be read");
  const std::string text = ToUtf8Xml(bytes);
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
  if (!result) {
    throw ESongReadError(std::string("Invalid VSQX XML: ") + result.description() + " at byte offset " +
                         std::to_string(result.offset));
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) return;
  // Master settings are applied before the version check, so an unsupported file still leaves its
  // division, tempo and time signature in the song.
  ParseMasterTrack(root, song);
  if (!SameText(LocalName(root), "vsq4")) throw ESongReadError("Unsupported VSQX version");
  ParseVSQ4(root, song);
}

}  // namespace p2
