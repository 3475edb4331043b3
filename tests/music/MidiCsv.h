#pragma once
// Reading midicsv's output: the independent view of a MIDI file that the
// reader's results are checked against.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/StringUtils.h"

namespace p2test {

struct TCsvRecord {
  int Track = 0;  // 1 for the first track chunk
  int64_t Tick = 0;
  std::string Type;
  std::vector<std::string> Fields;  // texts unquoted and unescaped to raw bytes
};

// A quoted field: "" is a quote, \\ a backslash, \ooo an octal byte.
inline std::string UnquoteCsvText(const std::string& quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '"' && quoted[i + 1] == '"') {
      out += '"';
      ++i;
    } else if (c == '\\' && i + 1 < quoted.size() - 1 && quoted[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (c == '\\' && i + 3 < quoted.size() && isdigit(quoted[i + 1]) && isdigit(quoted[i + 2]) &&
               isdigit(quoted[i + 3])) {
      out += static_cast<char>(std::stoi(quoted.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += c;
    }
  }
  return out;
}

inline std::vector<TCsvRecord> ParseMidiCsv(const std::string& csv) {
  std::vector<TCsvRecord> records;
  for (const std::string& line : p2::SplitLines(csv)) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i <= line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      std::string field;
      if (i < line.size() && line[i] == '"') {
        const size_t start = i++;
        while (i < line.size() && !(line[i] == '"' && (i + 1 >= line.size() || line[i + 1] != '"')))
          i += line[i] == '"' ? 2u : 1u;
        field = UnquoteCsvText(line.substr(start, i + 1 - start));
        i = line.find(',', i);
      } else {
        const size_t comma = line.find(',', i);
        field = p2::Trim(line.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
        i = comma;
      }
      fields.push_back(field);
      if (i == std::string::npos) break;
      ++i;
    }
    if (fields.size() < 3) continue;
    TCsvRecord r;
    r.Track = std::stoi(fields[0]);
    r.Tick = std::stoll(fields[1]);
    r.Type = fields[2];
    r.Fields.assign(fields.begin() + 3, fields.end());
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace p2test
