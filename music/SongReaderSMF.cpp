#include "music/SongReaderSMF.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"

namespace p2 {

namespace {

// Big-endian numbers and variable-length quantities inside one area of the
// file (the whole file, or one chunk); every read is checked against the
// bytes the area has left.
class TByteReader {
 public:
  TByteReader(std::string_view data, size_t begin, size_t end, const char* area)
      : FData(data), FPos(begin), FEnd(end), FArea(area) {}

  size_t Offset() const { return FPos; }
  size_t Left() const { return FEnd - FPos; }

  uint8_t U8(const char* what) { return static_cast<uint8_t>(Take(1, what)[0]); }
  uint32_t U16(const char* what) {
    const std::string_view b = Take(2, what);
    return uint32_t(uint8_t(b[0])) << 8 | uint32_t(uint8_t(b[1]));
  }
  uint32_t U32(const char* what) {
    const std::string_view b = Take(4, what);
    return uint32_t(uint8_t(b[0])) << 24 | uint32_t(uint8_t(b[1])) << 16 | uint32_t(uint8_t(b[2])) << 8 |
           uint32_t(uint8_t(b[3]));
  }
  // 7 bits a byte, most significant first, at most 4 bytes.
  uint32_t VarLen(const char* what) {
    const size_t start = FPos;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = U8(what);
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    throw ESongReadError(std::string("Variable-length ") + what + " longer than 4 bytes at byte offset " +
                         std::to_string(start));
  }
  std::string_view Take(uint64_t count, const char* what) {
    if (count > Left()) {
      throw ESongReadError("Unexpected end of the " + std::string(FArea) + " at byte offset " + std::to_string(FPos) +
                           " while reading " + what + " (" + std::to_string(count) + " bytes needed, " +
                           std::to_string(Left()) + " left)");
    }
    const std::string_view bytes = FData.substr(FPos, size_t(count));
    FPos += size_t(count);
    return bytes;
  }

 private:
  std::string_view FData;
  size_t FPos;
  size_t FEnd;
  const char* FArea;
};

struct TSmfTempo {
  int64_t Tick;
  uint32_t Tempo;  // microseconds per quarter note
};

// Where a pass over the tracks puts the events. Notes are timed with the
// whole tempo map, and tempo events may sit in any track: the first pass
// (without a song) keeps only the tempos and counts the notes, the second
// adds notes and texts straight to the song. No event list is held.
class TSmfPass {
 public:
  explicit TSmfPass(TSongData* song) : FSong(song) {}

  void Tempo(int64_t tick, uint32_t tempo) {
    if (!FSong) Tempos.push_back({tick, tempo});
  }
  void NoteOn(int32_t track, int64_t tick, uint8_t key, uint8_t velocity) {
    if (FSong)
      FSong->Notes().AddNoteOn(track, key, velocity, FSong->DeltaToSec(tick));
    else
      ++NoteStarts;
  }
  void NoteOff(int32_t track, int64_t tick, uint8_t key) {
    if (FSong) FSong->Notes().AddNoteOff(track, key, FSong->DeltaToSec(tick));
  }
  void Lyric(int32_t track, int64_t tick, std::string_view text) {
    if (FSong)
      FSong->Notes().AddLyric(track, FSong->DeltaToSec(tick), Cp932ToUtf8(text));
    else
      ++NoteStarts;
  }
  void TrackName(int32_t track, std::string_view text) {
    if (FSong) FSong->Tracks().AddTrackName(track, Cp932ToUtf8(text));
  }

  std::vector<TSmfTempo> Tempos;  // first pass
  int64_t NoteStarts = 0;         // first pass: note-ons and lyrics, each making at most one note

 private:
  TSongData* FSong;
};

uint16_t ParseHeader(TByteReader& file, TSongData& song) {
  if (file.Left() < 4 || file.Take(4, "the header type") != "MThd") throw ESongReadError("Invalid SMF header");
  const size_t lengthOffset = file.Offset();
  const uint32_t length = file.U32("the header length");
  if (length < 6) {
    throw ESongReadError("SMF header length " + std::to_string(length) + " at byte offset " +
                         std::to_string(lengthOffset) + " is shorter than 6 bytes");
  }
  file.U16("the file format");  // formats 0, 1 and 2 are read alike
  const uint16_t trackCount = static_cast<uint16_t>(file.U16("the track count"));
  const size_t divisionOffset = file.Offset();
  const uint32_t division = file.U16("the division");
  if (division & 0x8000) {
    throw ESongReadError("SMPTE time division is not supported (division bytes at byte offset " +
                         std::to_string(divisionOffset) + ")");
  }
  if (division == 0)
    throw ESongReadError("Division 0 at byte offset " + std::to_string(divisionOffset) + " is not valid");
  file.Take(length - 6, "the rest of the header");
  song.Info().Division = static_cast<int32_t>(division);
  return trackCount;
}

// True at the end of the track.
bool ParseMetaEvent(TByteReader& chunk, int32_t track, int64_t tick, TSmfPass& out) {
  const uint8_t type = chunk.U8("a meta event type");
  const uint32_t length = chunk.VarLen("meta event length");
  const std::string_view data = chunk.Take(length, "meta event data");
  switch (type) {
    case 0x03:
      out.TrackName(track, data);
      return false;
    case 0x05:
      out.Lyric(track, tick, data);
      return false;
    case 0x2F:
      return true;
    case 0x51:
      if (length >= 3)
        out.Tempo(tick, uint32_t(uint8_t(data[0])) << 16 | uint32_t(uint8_t(data[1])) << 8 | uint8_t(data[2]));
      return false;
    default:
      return false;
  }
}

void ParseChannelEvent(TByteReader& chunk, int status, uint8_t data1, int32_t track, int64_t tick, TSmfPass& out) {
  switch (status >> 4) {
    case 0x9: {
      const uint8_t velocity = chunk.U8("a note-on velocity");
      if (velocity == 0)
        out.NoteOff(track, tick, data1);
      else
        out.NoteOn(track, tick, data1, velocity);
      break;
    }
    case 0x8:
      chunk.U8("a note-off velocity");
      out.NoteOff(track, tick, data1);
      break;
    case 0xA:
    case 0xB:
    case 0xE:
      chunk.U8("a second data byte");
      break;
    default:  // one data byte, or no running status to go with a data byte
      break;
  }
}

// Reads events up to the end-of-track event; bytes after it are skipped.
void ParseTrack(TByteReader& chunk, int32_t track, TSmfPass& out) {
  int64_t tick = 0;
  int runningStatus = -1;
  while (chunk.Left() > 0) {
    tick += chunk.VarLen("delta time");
    const uint8_t status = chunk.U8("an event status");
    if (status == 0xFF) {
      if (ParseMetaEvent(chunk, track, tick, out)) return;
    } else if (status == 0xF0 || status == 0xF7) {
      chunk.Take(chunk.VarLen("system-exclusive length"), "system-exclusive data");
    } else if (status >= 0x80) {
      runningStatus = status;
      ParseChannelEvent(chunk, runningStatus, chunk.U8("a first data byte"), track, tick, out);
    } else {
      ParseChannelEvent(chunk, runningStatus, status, track, tick, out);
    }
  }
}

bool IsChunkTypeText(std::string_view type) {
  return std::all_of(type.begin(), type.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

void ParseTracks(TByteReader& file, std::string_view bytes, uint16_t trackCount, TSmfPass& out) {
  int32_t track = 0;
  while (track < trackCount) {
    if (file.Left() < 8) {
      throw ESongReadError("The file ends at byte offset " + std::to_string(file.Offset()) + " after " +
                           std::to_string(track) + " of " + std::to_string(trackCount) + " track chunks");
    }
    const size_t chunkOffset = file.Offset();
    const std::string_view type = file.Take(4, "a chunk type");
    const uint32_t length = file.U32("a chunk length");
    if (length > file.Left()) {
      throw ESongReadError("Chunk length " + std::to_string(length) + " at byte offset " +
                           std::to_string(chunkOffset + 4) + " exceeds the " + std::to_string(file.Left()) +
                           " bytes left in the file");
    }
    TByteReader chunk(bytes, file.Offset(), file.Offset() + length, "track chunk");
    file.Take(length, "a chunk");
    if (type == "MTrk")
      ParseTrack(chunk, track++, out);
    else if (!IsChunkTypeText(type))
      throw ESongReadError("Invalid Track chunk");
    // other chunk types are skipped
  }
}

// One pass over the whole file; an error ends it where it is found.
void ParseFile(std::string_view bytes, TSongData& song, TSmfPass& pass) {
  TByteReader file(bytes, 0, bytes.size(), "file");
  const uint16_t trackCount = ParseHeader(file, song);
  ParseTracks(file, bytes, trackCount, pass);
}

void AddTempos(std::vector<TSmfTempo>& tempos, TSongData& song) {
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TSmfTempo& a, const TSmfTempo& b) { return a.Tick < b.Tick; });
  for (const TSmfTempo& t : tempos)
    if (t.Tick <= INT32_MAX) song.Tempos().AddTempo(int32_t(t.Tick), double(t.Tempo), song.Info().Division);
}

}  // namespace

void TSongReaderSMF::LoadFromFile(const std::filesystem::path& file, TSongData& song) {
  LoadFromBytes(ReadFileBytes(file), song);
}

// A damaged file stops both passes at the same byte, so the song keeps what
// was read before the error, timed with the tempos read before it.
void TSongReaderSMF::LoadFromBytes(std::string_view bytes, TSongData& song) {
  TSmfPass tempoPass(nullptr);
  std::exception_ptr error;
  try {
    ParseFile(bytes, song, tempoPass);
  } catch (...) {
    error = std::current_exception();
  }
  AddTempos(tempoPass.Tempos, song);
  song.Notes().Reserve(int(std::min<int64_t>(song.Notes().Count() + tempoPass.NoteStarts, INT32_MAX)));
  TSmfPass notePass(&song);
  try {
    ParseFile(bytes, song, notePass);
  } catch (...) {
    if (!error) throw;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace p2
