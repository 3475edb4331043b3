#pragma once
// Alias text as the editor reads it: objects "[n]" with layer, frame and
// group keys, each followed by its effects "[n.m]" whose first key is
// "effect.name". Parsed into plain records and written back in the same form
// (CR LF after every line).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace p2 {

// The highest layer number an object may have.
inline constexpr int32_t kMaxAliasLayer = 999;

struct TAliasItem {
  std::string Key;
  std::string Value;
  bool operator==(const TAliasItem&) const = default;
};

// One effect of an object: its name and its items in order.
struct TTimelineEffect {
  std::string Name;
  std::vector<TAliasItem> Items;

  const std::string* FindItem(std::string_view key) const;
  std::string* FindItem(std::string_view key);
  bool operator==(const TTimelineEffect&) const = default;
};

// One object. Frames are inclusive: it covers FrameStart .. FrameEnd.
struct TTimelineObject {
  int32_t Layer = 0;
  int32_t FrameStart = 0;
  int32_t FrameEnd = 0;
  std::vector<int32_t> Positions;  // intermediate key frames
  int32_t Group = 0;
  std::vector<TAliasItem> ExtraHeader;  // unknown header keys, kept as given
  std::vector<TTimelineEffect> Effects;

  const TTimelineEffect* FindEffect(std::string_view name) const;
  TTimelineEffect* FindEffect(std::string_view name);
  bool Covers(int32_t frame) const { return frame >= FrameStart && frame <= FrameEnd; }
  bool operator==(const TTimelineObject&) const = default;
};

// Parses alias text (CR LF or LF). Returns nullopt with `error` set
// ("line 4: ...") when the text is not alias text; an empty text is an
// empty list.
std::optional<std::vector<TTimelineObject>> ParseAliasText(std::string_view text, std::string* error = nullptr);

// The objects as alias text, numbered from 0.
std::string FormatAliasText(const std::vector<const TTimelineObject*>& objects);
std::string FormatAliasText(const TTimelineObject& object);

}  // namespace p2
