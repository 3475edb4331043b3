#pragma once
// Song files put together byte by byte: MIDI numbers, chunks and events, and
// the text formats with one note sung to a lyric of the caller's.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace p2test {

inline std::string Be16(uint32_t v) { return {char(v >> 8), char(v)}; }
inline std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A MIDI chunk: its type, the length of its body, the body.
inline std::string Chunk(const std::string& type, const std::string& body) {
  return type + Be32(uint32_t(body.size())) + body;
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// A MIDI number of variable length: 7 bits a byte, most significant first.
inline std::string VarLen(uint32_t v) {
  std::string out(1, char(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
  return out;
}

// A UST at 120 beats per minute whose one note is sung to `lyric`.
inline std::string UstWithLyric(const std::string& lyric) {
  return "[#SETTING]\r\nTempo=120\r\n[#0000]\r\nLength=480\r\nLyric=" + lyric + "\r\nNoteNum=60\r\n[#TRACKEND]\r\n";
}

// A VSQX at 120 beats per minute whose one note is sung to `lyric`.
inline std::string VsqxWithLyric(const std::string& lyric) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vsq4><masterTrack><resolution>480</resolution>"
         "<tempo><t>0</t><v>12000</v></tempo></masterTrack><vsTrack><tNo>0</tNo><vsPart>"
         "<note><t>0</t><dur>480</dur><n>60</n><y>" +
         lyric + "</y></note></vsPart></vsTrack></vsq4>\n";
}

}  // namespace p2test
