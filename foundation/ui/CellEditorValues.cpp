/*
 * Maps a cell's value text to what its editor shows and to the entry the control starts on, and
 * maps a chosen entry back to text. Value texts are parsed leniently with surrounding spaces
 * trimmed. Text that does not parse gives an empty display and, for most lists, a fallback start
 * index.
 */
#include "foundation/ui/CellEditorValues.h"

#include <cstdio>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

std::optional<int32_t> ReadInt(const std::string& value) { return ParseInt32(Trim(value)); }

// A two-choice value is 0 or 1; Boolean properties give "False" and "True".
std::optional<int32_t> ReadBool(const std::string& value) {
  // Comparison ignores ASCII case and outer spaces, so " TRUE " reads as 1; anything else must be
  // an integer.
  if (SameText(Trim(value), "False")) return 0;
  if (SameText(Trim(value), "True")) return 1;
  return ReadInt(value);
}

}  // namespace

std::vector<std::string> BoolChoices(const TRowStrings& strings) {
  // Exactly two entries replace the default labels; any other count falls back to "false" and
  // "true".
  if (strings.Count() == 2) return strings.Texts();
  return {"false", "true"};
}

std::string BoolDisplay(const std::string& value, const TRowStrings& strings) {
  const auto v = ReadBool(value);
  // Values outside 0 and 1, such as "2", show nothing.
  if (!v || *v < 0 || *v > 1) return {};
  return BoolChoices(strings)[static_cast<size_t>(*v)];
}

int BoolStartIndex(const std::string& value) {
  // Unparsable text starts on entry 0, while a parsed value such as 5 gives -1.
  const int v = ReadBool(value).value_or(0);
  return v == 0 || v == 1 ? v : -1;
}

int TextListStartIndex(const std::string& value, const TRowStrings& strings) {
  if (strings.Count() == 0) return -1;
  const int index = strings.IndexOf(value);
  // Text not in the list starts on the first entry.
  return index >= 0 ? index : 0;
}

std::string IndexListDisplay(const std::string& value, const TRowStrings& strings) {
  const auto v = ReadInt(value);
  return v && strings.ValidIndex(*v) ? strings[*v] : std::string();
}

int IndexListStartIndex(const std::string& value, const TRowStrings& strings) {
  // Unparsable text reads as 0, which is a valid start whenever the list has entries.
  const int v = ReadInt(value).value_or(0);
  return strings.ValidIndex(v) ? v : -1;
}

std::string ObjectListDisplay(const std::string& value, const TRowStrings& strings) {
  const auto v = ReadInt(value);
  if (!v) return {};
  const int index = strings.IndexOfObject(*v);
  return index >= 0 ? strings[index] : std::string();
}

int ObjectListStartIndex(const std::string& value, const TRowStrings& strings) {
  // Unparsable text looks up the entry whose attached integer is 0.
  return strings.IndexOfObject(ReadInt(value).value_or(0));
}

std::string ObjectListCommit(const TRowStrings& strings, int index) {
  // An index outside the list commits empty text.
  return strings.ValidIndex(index) ? std::to_string(strings.Object(index)) : std::string();
}

TColor ColorFromValue(const std::string& value) { return ReadInt(value).value_or(0); }

std::string ColorCaption(TColor color) {
  // System colours are resolved to actual RGB before the parts are read.
  color = ResolveSystemColor(color);
  char text[32];
  // %3.3d pads each part to three digits: red 5 prints as "R005".
  std::snprintf(text, sizeof text, "R%3.3d G%3.3d B%3.3d", ColorRed(color), ColorGreen(color), ColorBlue(color));
  return text;
}

std::string PathFolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // A file right under the root keeps "/" as its folder: "/a" gives "/".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string PathFilePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Trailing slashes collapse to one: "a//" gives "a/", "/" stays "/", and an empty folder becomes
// "/".
std::string WithTrailingSeparator(const std::string& folder) {
  std::string result = folder;
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

}  // namespace p2
