/*
 * Turns published properties into "Name=value" lines and back. Each value is converted to text by
 * kind and escaped so it holds no tab, line break, comma, '=' or bare '&'. A nested object is
 * written as the escaped text of its own lines in one value, so escaping nests one level per
 * object. TRTTIPersistentIni keeps one object per file, and TRTTIPersistentIniListBase keeps a
 * list as blocks headed "[index]". TUnreadFile remembers a file whose load threw, and both
 * SaveToFile methods refuse to write over that file. Files are read as strict UTF-8, falling back
 * to CP932 conversion.
 */
#include "foundation/RTTIPersistent.h"

#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"

namespace p2 {

void CheckListIndex(int index, int count) {
  // For example, index 3 with count 3 throws "List index out of bounds (3)".
  if (index < 0 || index >= count) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

// Each special character becomes '&' plus one letter, and '&' becomes "&&", so every '&' in the
// output starts a two-character code; for example "a=b,c" becomes "a&eb&cc".
std::string EscapeValueString(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\t':
        out += "&t";
        break;
      case '\n':
        out += "&a";
        break;
      case '\r':
        out += "&n";
        break;
      case '&':
        out += "&&";
        break;
      case ',':
        out += "&c";
        break;
      case '=':
        out += "&e";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string UnescapeValueString(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '&') {
      out += value[i];
      continue;
    }
    if (i + 1 == value.size()) break;  // a trailing "&" is dropped
    const char next = value[++i];
    switch (next) {
      case '&':
        out += '&';
        break;
      case 'a':
        out += '\n';
        break;
      case 'c':
        out += ',';
        break;
      case 'e':
        out += '=';
        break;
      case 'n':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        // An unknown code is kept as written, so "&x" stays "&x".
        out += '&';
        out += next;
    }
  }
  return out;
}

// Returns false only when ReadFileBytesIfAny gives nothing. Bytes that are not valid UTF-8 are
// converted from CP932 and still count as loaded.
bool TryLoadText(TStrings& lines, const fs::path& file) {
  const std::optional<std::string> bytes = ReadFileBytesIfAny(file);
  if (!bytes) return false;
  if (auto text = DecodeUtf8Strict(*bytes)) {
    lines = SplitLines(*text);
    return true;
  }
  OutputDebug("UTF-8 読み込み失敗: No mapping for the Unicode character exists in the target multi-byte code page.");
  lines = SplitLines(Cp932ToUtf8(*bytes));
  OutputDebug("Shift-JIS で再読み込み成功");
  return true;
}

void TUnreadFile::Load(const fs::path& file, const std::function<void()>& load) {
  // If the message already names the file it is kept as is, otherwise it is wrapped in
  // FileErrorText with that file.
  const auto keep = [&](const std::string& what) {
    const std::string name = PathToUtf8(file);
    FKept = std::make_shared<const TKept>(TKept{
        file, what.find(name) != std::string::npos ? what : FileErrorText("ファイルを読み込めません", file, what)});
  };
  try {
    load();
  } catch (const std::exception& e) {
    keep(e.what());
    // The exception is rethrown after being kept, so callers still see the failure.
    throw;
  } catch (...) {
    keep("不明なエラー");
    throw;
  }
  // A successful load clears the kept error, so the file may be saved again.
  FKept.reset();
}

void TUnreadFile::CheckSave(const fs::path& file) const {
  // Only the exact kept path is refused; a different file can still be written.
  if (FKept && file == FKept->File)
    throw std::runtime_error(FileErrorText("ファイルを書き込めません", file, "読み込めなかったため上書きしません"));
}

const std::string& TUnreadFile::Error() const {
  // A static empty string lets a reference be returned when nothing is kept.
  static const std::string kNone;
  return FKept ? FKept->Error : kNone;
}

bool TryParseFloatInvariant(std::string_view text, double& value) {
  const auto parsed = ParseFloat(text);
  if (!parsed) return false;
  value = *parsed;
  return true;
}

bool TryParseDateTimeFromString(std::string_view text, double& value) {
  const auto parsed = ParseDateTime(text);
  if (!parsed) return false;
  value = *parsed;
  return true;
}

// --- TRTTIPersistent ---

const TClassInfo& TRTTIPersistent::GetClassInfo() const { return ClassInfoOf<TRTTIPersistent>(); }

void TRTTIPersistent::Assign(const TRTTIPersistent& source) {
  if (&source == this) return;
  // IsAssignableFrom from P2_PUBLISHED is a dynamic_cast to the destination's class, so the source
  // must be that class or derived from it. The destination's property list decides what is copied.
  if (!IsAssignableFrom(source))
    throw std::invalid_argument(std::string("Cannot assign a ") + typeid(source).name() + " to a " +
                                typeid(*this).name());
  for (const auto& prop : GetClassInfo().Properties())
    if (prop.IsReadable() && PropIsWritable(prop)) CopyPropValue(*this, source, prop);
}

void CopyPropValue(TRTTIPersistent& dest, const TRTTIPersistent& source, const TPropInfo& prop) {
  switch (prop.Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64:
    case TPropKind::Enumeration:
    case TPropKind::Char:
      // Each kind copies through its own channel only when both getter and setter exist, so a
      // property without a setter is skipped.
      if (prop.GetOrdinal && prop.SetOrdinal) prop.SetOrdinal(dest, prop.GetOrdinal(source));
      break;
    case TPropKind::Float:
    case TPropKind::DateTime:
      if (prop.GetFloat && prop.SetFloat) prop.SetFloat(dest, prop.GetFloat(source));
      break;
    case TPropKind::String:
      if (prop.GetString && prop.SetString) prop.SetString(dest, prop.GetString(source));
      break;
    case TPropKind::Object: {
      TRTTIPersistent* to = prop.GetObject(dest);
      TRTTIPersistent* from = prop.GetObject(const_cast<TRTTIPersistent&>(source));
      // A nested object is copied by Assign into the existing one, which recurses through its
      // properties. The const_cast is needed because GetObject takes a non-const object.
      if (to && from) to->Assign(*from);
      break;
    }
    case TPropKind::Other:
      break;
  }
}

std::string TRTTIPersistent::GetPropText(const TPropInfo& prop) const {
  switch (prop.Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64:
      return prop.GetOrdinal ? std::to_string(prop.GetOrdinal(*this)) : std::string();
    case TPropKind::Enumeration: {
      if (!prop.GetOrdinal) return {};
      const int64_t ordinal = prop.GetOrdinal(*this);
      const std::string name = prop.EnumName(ordinal);
      // An ordinal without an identifier is written as a number, for example 5 on a Boolean gives
      // "5".
      return name.empty() ? std::to_string(ordinal) : name;
    }
    case TPropKind::Char:
      return prop.GetOrdinal ? std::string(1, static_cast<char>(prop.GetOrdinal(*this))) : std::string();
    case TPropKind::Float:
      return prop.GetFloat ? FormatFloat(prop.GetFloat(*this)) : std::string();
    case TPropKind::DateTime:
      return prop.GetFloat ? FormatDateTimeIso(prop.GetFloat(*this)) : std::string();
    case TPropKind::String:
      return prop.GetString ? prop.GetString(*this) : std::string();
    case TPropKind::Object: {
      const TRTTIPersistent* nested = prop.GetObject(const_cast<TRTTIPersistent&>(*this));
      return nested ? SerializeObjectToText(*nested) : std::string();
    }
    case TPropKind::Other:
      break;
  }
  return {};
}

void TRTTIPersistent::SetPropText(const TPropInfo& prop, const std::string& text) {
  switch (prop.Kind) {
    case TPropKind::Integer:
      // Bad text yields 0 for Integer and Int64, while Enumeration, Float and DateTime text that
      // does not parse leaves the field unchanged.
      if (prop.SetOrdinal) prop.SetOrdinal(*this, StrToIntDef(text, 0));
      break;
    case TPropKind::Int64:
      if (prop.SetOrdinal) prop.SetOrdinal(*this, ParseInt64(text).value_or(0));
      break;
    case TPropKind::Enumeration:
      if (const auto ordinal = prop.EnumValue(Trim(text)); ordinal && prop.SetOrdinal) prop.SetOrdinal(*this, *ordinal);
      break;
    case TPropKind::Char:
      // A Char takes the first byte of the text, or 0 for empty text.
      if (prop.SetOrdinal) prop.SetOrdinal(*this, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
      break;
    case TPropKind::Float:
      if (double value = 0; prop.SetFloat && TryParseFloatInvariant(text, value)) prop.SetFloat(*this, value);
      break;
    case TPropKind::DateTime:
      if (double value = 0; prop.SetFloat && TryParseDateTimeFromString(text, value)) prop.SetFloat(*this, value);
      break;
    case TPropKind::String:
      if (prop.SetString) prop.SetString(*this, text);
      break;
    case TPropKind::Object:
      if (TRTTIPersistent* nested = prop.GetObject(*this)) DeserializeObjectFromText(*nested, text);
      break;
    case TPropKind::Other:
      break;
  }
}

// --- settings lines ---

void SerializeObjectToStrings(const TRTTIPersistent& instance, TStrings& dest) {
  for (const auto& prop : instance.GetClassInfo().Properties()) {
    // Other, unreadable and non-writable properties are skipped, the same properties the reader
    // ignores.
    if (prop.Kind == TPropKind::Other || !prop.IsReadable() || !instance.PropIsWritable(prop)) continue;
    dest.push_back(prop.Name + "=" + EscapeValueString(instance.GetPropText(prop)));
  }
}

void SerializeObjectToStringsKeepBlanks(const TRTTIPersistent& instance, TStrings& dest) {
  const size_t first = dest.size();
  SerializeObjectToStrings(instance, dest);
  for (size_t i = first; i < dest.size(); ++i)
    if (!dest[i].empty() && static_cast<unsigned char>(dest[i].back()) <= 0x20) dest[i] += '&';
}

void DeserializeObjectFromStrings(TRTTIPersistent& instance, const TStrings& src) {
  for (const auto& raw : src) {
    // Trimming and splitting at the first '=' work because values never hold a raw '='. Lines
    // without '=', such as "[0]", and unknown names are ignored.
    const std::string line = Trim(raw);
    const size_t equals = line.find('=');
    if (line.empty() || equals == std::string::npos) continue;
    const TPropInfo* prop = instance.FindProperty(Trim(line.substr(0, equals)));
    if (!prop || prop->Kind == TPropKind::Other || !instance.PropIsWritable(*prop)) continue;
    instance.SetPropText(*prop, UnescapeValueString(line.substr(equals + 1)));
  }
}

std::string SerializeObjectToText(const TRTTIPersistent& instance) {
  TStrings lines;
  SerializeObjectToStrings(instance, lines);
  // Joined with CRLF and escaped once more to fit in one value. Inner "X=a&cb" becomes "X&ea&&cb",
  // and the CRLF becomes "&n&a".
  return EscapeValueString(JoinLinesCrLf(lines));
}

void DeserializeObjectFromText(TRTTIPersistent& instance, std::string_view text) {
  // One unescape restores the lines, and each line's own escapes are removed when its value is
  // read.
  DeserializeObjectFromStrings(instance, SplitLines(UnescapeValueString(text)));
}

// --- TRTTIPersistentIni ---

void TRTTIPersistentIni::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

bool TRTTIPersistentIni::LoadFromFile() {
  const fs::path file = PathFromUtf8(Filename);
  bool found = false;
  FUnread.Load(file, [&] {
    TStrings lines;
    found = TryLoadText(lines, file);
    // `found` stays false for a missing file, and then nothing is changed.
    if (found) DeserializeFromStrings(*this, lines);
  });
  return found;
}

bool TRTTIPersistentIni::SaveToFile() {
  // This throws before anything is written when this file failed to load.
  FUnread.CheckSave(PathFromUtf8(Filename));
  TStrings lines;
  SerializeToStrings(*this, lines);
  // The file is written as UTF-8, so a file read through the CP932 fallback is saved as UTF-8.
  SaveLinesUtf8(PathFromUtf8(Filename), lines);
  return true;
}

void TRTTIPersistentIni::SerializeToStrings(const TRTTIPersistent& instance, TStrings& dest) const {
  SerializeObjectToStrings(instance, dest);
}

void TRTTIPersistentIni::DeserializeFromStrings(TRTTIPersistent& instance, const TStrings& src) {
  DeserializeObjectFromStrings(instance, src);
}

std::string TRTTIPersistentIni::SerializeToText(const TRTTIPersistent& instance) const {
  TStrings lines;
  SerializeToStrings(instance, lines);
  return EscapeValueString(JoinLinesCrLf(lines));
}

void TRTTIPersistentIni::DeserializeFromText(TRTTIPersistent& instance, std::string_view text) {
  DeserializeFromStrings(instance, SplitLines(UnescapeValueString(text)));
}

// --- TRTTIPersistentIniList ---

void TRTTIPersistentIniListBase::LoadFromFile() {
  const fs::path file = PathFromUtf8(Filename);
  FUnread.Load(file, [&] {
    TStrings lines;
    // A missing file leaves the list as it was, because only LoadFromStrings clears it.
    if (TryLoadText(lines, file)) LoadFromStrings(lines);
  });
}

void TRTTIPersistentIniListBase::SaveToFile() const {
  FUnread.CheckSave(PathFromUtf8(Filename));
  TStrings lines;
  SaveToStrings(lines);
  SaveLinesUtf8(PathFromUtf8(Filename), lines);
}

namespace {

void ThrowIfAny(const std::string& error) {
  // An empty ReadError means the last load succeeded or none was made.
  if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace

void ThrowReadError(const TRTTIPersistentIni& loaded) { ThrowIfAny(loaded.ReadError()); }

void ThrowReadError(const TRTTIPersistentIniListBase& loaded) { ThrowIfAny(loaded.ReadError()); }

void TRTTIPersistentIniListBase::SaveToStrings(TStrings& dest) const {
  dest.clear();
  for (int i = 0; i < Count(); ++i) {
    // Each item is a "[i]" header followed by that item's own property lines.
    dest.push_back("[" + std::to_string(i) + "]");
    TRTTIPersistentIni* item = ItemAt(i);
    item->SerializeToStrings(*item, dest);
  }
}

void TRTTIPersistentIniListBase::LoadFromStrings(const TStrings& src) {
  Clear();
  TStrings block;
  // An item is made only for a non-empty block, and header numbers are never read. For example
  // "[0]","A=1","[1]","[2]","B=2" gives two items.
  const auto flush = [&] {
    if (block.empty()) return;
    TRTTIPersistentIni* item = AddNewItem();
    item->DeserializeFromStrings(*item, block);
    block.clear();
  };
  for (const auto& raw : src) {
    std::string line = Trim(raw);
    if (StartsWith(line, "["))
      flush();
    else
      block.push_back(std::move(line));
  }
  // The last block has no header after it, so it is flushed here.
  flush();
}

std::string TRTTIPersistentIniListBase::SerializeToText() const {
  TStrings lines;
  SaveToStrings(lines);
  // Unlike an object's text, list text is joined with CRLF but not escaped.
  return JoinLinesCrLf(lines);
}

void TRTTIPersistentIniListBase::DeserializeFromText(std::string_view text) { LoadFromStrings(SplitLines(text)); }

}  // namespace p2
