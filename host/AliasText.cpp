/*
 * Parses alias text line by line and writes objects back in the same layout. TAliasParser keeps
 * the open object and effect as flags. An object header closes the previous object, an effect
 * header closes the previous effect, and each key goes to whichever record is open. Every check
 * fails through Fail, which stores a message that Run prefixes with the current line number.
 * FormatAliasText numbers objects and effects by their position, so the numbers in parsed headers
 * are not kept.
 */
#include "host/AliasText.h"

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// What a header line says: the object number and, for "[n.m]", that it opens an effect with number
// m.
struct THeader {
  bool isEffect = false;
  int32_t object = 0;
  int32_t effect = 0;
};

// "[3]" or "[3.1]"; nullopt for anything else.
std::optional<THeader> ParseHeader(std::string_view line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
  // The text between the brackets; the size check above leaves at least one character here.
  const std::string_view inner = line.substr(1, line.size() - 2);
  THeader header;
  const size_t dot = inner.find('.');
  // With no dot, substr(0, npos) takes the whole inner text, so "[3]" yields object 3.
  const auto object = ParseInt32(inner.substr(0, dot));
  if (!object || *object < 0) return std::nullopt;
  header.object = *object;
  if (dot != std::string_view::npos) {
    // The effect number is only checked to be a non-negative integer. Effects are stored in the
    // order their headers appear, not by this number.
    const auto effect = ParseInt32(inner.substr(dot + 1));
    if (!effect || *effect < 0) return std::nullopt;
    header.isEffect = true;
    header.effect = *effect;
  }
  return header;
}

// "frame=0,10,20,30" gives FrameStart 0, FrameEnd 30 and Positions {10, 20}. Values must be
// non-negative and never decrease, and there must be at least two of them.
bool ParseFrames(std::string_view value, TTimelineObject& object) {
  std::vector<int32_t> frames;
  for (const std::string& part : Split(value, ',')) {
    const auto frame = ParseInt32(part);
    if (!frame || *frame < 0) return false;
    if (!frames.empty() && *frame < frames.back()) return false;
    frames.push_back(*frame);
  }
  if (frames.size() < 2) return false;
  object.FrameStart = frames.front();
  object.FrameEnd = frames.back();
  // Everything between the first and last value; this is empty when exactly two values are given.
  object.Positions.assign(frames.begin() + 1, frames.end() - 1);
  return true;
}

class TAliasParser {
 public:
  std::optional<std::vector<TTimelineObject>> Run(std::string_view text, std::string* error) {
    // A UTF-8 byte order mark is dropped so the first header still starts with '['.
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::vector<std::string> lines = SplitLines(text);
    bool ok = true;
    for (size_t i = 0; ok && i < lines.size(); ++i) {
      // One-based, and left at the failing line. If the final FinishObject fails, it is the last
      // line's number.
      line_ = i + 1;
      ok = Line(lines[i]);
    }
    // An empty text has no lines, and FinishObject passes with no object open, so it yields an
    // empty list.
    if (ok && FinishObject()) return std::move(objects_);
    if (error) *error = std::to_string(line_) + " 行目: " + error_;
    return std::nullopt;
  }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool Line(const std::string& raw) {
    const std::string_view line = raw;
    // Lines holding only whitespace are skipped. Other lines are used untrimmed, so a header with
    // leading spaces is read as a key line.
    if (Trim(line).empty()) return true;
    if (line.front() == '[') return Header(line);
    const size_t eq = line.find('=');
    // This check comes before the one for an open object, so a line without '=' fails this way
    // even before the first header.
    if (eq == std::string_view::npos) return Fail("キー=値 の行ではありません");
    // Key and value are split at the first '='. Both are kept verbatim, spaces included, and the
    // value may itself contain '='.
    const std::string key(line.substr(0, eq));
    const std::string value(line.substr(eq + 1));
    if (!inObject_) return Fail("最初のオブジェクトの見出しより前にキーがあります");
    // Once an object's first effect opens, every later key belongs to an effect, so layer and
    // frame must come before any effect header.
    return inEffect_ ? EffectKey(key, value) : ObjectKey(key, value);
  }

  bool Header(std::string_view line) {
    const auto header = ParseHeader(line);
    if (!header) return Fail("扱えない見出しです: " + std::string(line));
    if (!header->isEffect) {
      // The previous object must be complete (layer, frame, named last effect) before a new one
      // starts. Object numbers themselves are not checked for order or duplicates.
      if (!FinishObject()) return false;
      objects_.emplace_back();
      inObject_ = true;
      inEffect_ = false;
      objectNumber_ = header->object;
      hasLayer_ = hasFrame_ = false;
      return true;
    }
    // An effect header must name the object currently open, e.g. "[3.0]" only after "[3]".
    if (!inObject_ || header->object != objectNumber_) return Fail("オブジェクトの外にエフェクトがあります");
    // Layer and frame are checked here because no object key can follow an effect. FinishEffect
    // rejects a previous effect header that had no keys.
    if (!CheckObjectHeader() || !FinishEffect()) return false;
    objects_.back().Effects.emplace_back();
    inEffect_ = true;
    return true;
  }

  bool ObjectKey(const std::string& key, const std::string& value) {
    TTimelineObject& object = objects_.back();
    if (key == "layer") {
      const auto layer = ParseInt32(value);
      if (!layer || *layer < 0 || *layer > kMaxAliasLayer) return Fail("レイヤーの値が正しくありません: " + value);
      object.Layer = *layer;
      hasLayer_ = true;
    } else if (key == "frame") {
      if (!ParseFrames(value, object)) return Fail("フレームの値が正しくありません: " + value);
      hasFrame_ = true;
    } else if (key == "group") {
      const auto group = ParseInt32(value);
      if (!group) return Fail("グループの値が正しくありません: " + value);
      object.Group = *group;
    } else {
      // Unknown keys are kept in order so that formatting writes them back.
      object.ExtraHeader.push_back({key, value});
    }
    return true;
  }

  bool EffectKey(const std::string& key, const std::string& value) {
    TTimelineEffect& effect = objects_.back().Effects.back();
    // The effect's first key must be a non-empty effect.name; after that every key, including a
    // second effect.name, is a plain item.
    if (effect.Name.empty() && effect.Items.empty()) {
      if (key != "effect.name" || value.empty()) return Fail("エフェクトは effect.name で始まらなければなりません");
      effect.Name = value;
      return true;
    }
    effect.Items.push_back({key, value});
    return true;
  }

  bool CheckObjectHeader() {
    if (!hasLayer_) return Fail("オブジェクトにレイヤーがありません");
    if (!hasFrame_) return Fail("オブジェクトにフレームがありません");
    return true;
  }

  bool FinishEffect() {
    // Catches an effect header followed directly by another header or the end of the text.
    if (inEffect_ && objects_.back().Effects.back().Name.empty()) return Fail("エフェクトに effect.name がありません");
    return true;
  }

  bool FinishObject() {
    // Nothing to close before the first header or in an empty text.
    if (!inObject_) return true;
    return CheckObjectHeader() && FinishEffect();
  }

  std::vector<TTimelineObject> objects_;
  bool inObject_ = false;
  bool inEffect_ = false;
  bool hasLayer_ = false;
  bool hasFrame_ = false;
  int32_t objectNumber_ = 0;
  size_t line_ = 0;
  std::string error_;
};

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out += "\r\n";
}

// Writes layer and frame always and group only when non-zero, which parses back to the default 0.
// Effect numbers restart at 0 for each object.
void AppendObject(std::string& out, const TTimelineObject& object, size_t number) {
  const std::string n = std::to_string(number);
  AppendLine(out, "[" + n + "]");
  AppendLine(out, "layer=" + std::to_string(object.Layer));
  std::string frames = "frame=" + std::to_string(object.FrameStart);
  for (int32_t position : object.Positions) frames += "," + std::to_string(position);
  // The frame list is FrameStart, each position, then FrameEnd, matching what ParseFrames reads.
  AppendLine(out, frames + "," + std::to_string(object.FrameEnd));
  if (object.Group != 0) AppendLine(out, "group=" + std::to_string(object.Group));
  for (const TAliasItem& item : object.ExtraHeader) AppendLine(out, item.Key + "=" + item.Value);
  for (size_t e = 0; e < object.Effects.size(); ++e) {
    const TTimelineEffect& effect = object.Effects[e];
    AppendLine(out, "[" + n + "." + std::to_string(e) + "]");
    AppendLine(out, "effect.name=" + effect.Name);
    for (const TAliasItem& item : effect.Items) AppendLine(out, item.Key + "=" + item.Value);
  }
}

}  // namespace

// The first item with that key; later duplicates are never found.
const std::string* TTimelineEffect::FindItem(std::string_view key) const {
  for (const TAliasItem& item : Items) {
    if (item.Key == key) return &item.Value;
  }
  return nullptr;
}

std::string* TTimelineEffect::FindItem(std::string_view key) {
  // Shares the const lookup and casts away constness, which is valid because this object is not
  // const.
  return const_cast<std::string*>(static_cast<const TTimelineEffect*>(this)->FindItem(key));
}

// The first effect with that name, or null.
const TTimelineEffect* TTimelineObject::FindEffect(std::string_view name) const {
  for (const TTimelineEffect& effect : Effects) {
    if (effect.Name == name) return &effect;
  }
  return nullptr;
}

TTimelineEffect* TTimelineObject::FindEffect(std::string_view name) {
  return const_cast<TTimelineEffect*>(static_cast<const TTimelineObject*>(this)->FindEffect(name));
}

std::optional<std::vector<TTimelineObject>> ParseAliasText(std::string_view text, std::string* error) {
  return TAliasParser().Run(text, error);
}

std::string FormatAliasText(const std::vector<const TTimelineObject*>& objects) {
  std::string out;
  // Objects are numbered by their index in the vector, starting at 0.
  for (size_t i = 0; i < objects.size(); ++i) AppendObject(out, *objects[i], i);
  return out;
}

std::string FormatAliasText(const TTimelineObject& object) { return FormatAliasText({&object}); }

}  // namespace p2
