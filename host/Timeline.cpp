/*
 * Keeps the timeline's objects, each owned by a unique_ptr in insertion order, and hands out raw
 * pointers as handles. CreateFromAlias parses alias text and shifts the whole group into place. It
 * rejects the group if any object would clash with an existing one or with another of the group,
 * and only then takes ownership of all of them. Handle-taking methods match the pointer against
 * the owned objects by address, and Delete and Clear reset the focus.
 */
#include "host/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace p2 {
namespace {

bool SameSpan(const TTimelineObject& a, const TTimelineObject& b) {
  // Frames are inclusive: on one layer, 0–10 and 10–20 overlap, while 0–9 and 10–20 do not.
  return a.Layer == b.Layer && a.FrameStart <= b.FrameEnd && b.FrameStart <= a.FrameEnd;
}

// Layers as the window numbers them, from 1.
std::string LayerName(int64_t layer) { return "レイヤー " + std::to_string(layer + 1); }

// Moves the objects together so that the lowest lands on `layer` and the
// earliest starts at `frame`. The error when one would leave the timeline
// (nothing moved then), else empty.
std::string MoveObjects(std::vector<TTimelineObject>& objects, int32_t layer, int32_t frame) {
  // Requires at least one object; CreateFromAlias rejects an empty alias before calling this.
  int32_t lowest = objects.front().Layer;
  int32_t earliest = objects.front().FrameStart;
  for (const TTimelineObject& object : objects) {
    lowest = std::min(lowest, object.Layer);
    earliest = std::min(earliest, object.FrameStart);
  }
  // 64-bit shifts keep the checks below from overflowing. Layers 2 and 4 starting at 100 and 130,
  // moved to layer 0 and frame 10, shift by −2 and −90, giving layers 0 and 2 starting at 10 and
  // 40.
  const int64_t layerShift = int64_t{layer} - lowest;
  const int64_t frameShift = int64_t{frame} - earliest;
  // Every object is checked before any is changed, so a failure leaves all in place. Only upper
  // limits are checked, because the lowest layer and earliest frame land on values the caller has
  // already range-checked.
  for (const TTimelineObject& object : objects) {
    if (object.Layer + layerShift > kMaxAliasLayer) return LayerName(object.Layer + layerShift) + " はありません";
    if (object.FrameEnd + frameShift > std::numeric_limits<int32_t>::max())
      return "フレーム " + std::to_string(object.FrameEnd + frameShift) + " には置けません";
  }
  for (TTimelineObject& object : objects) {
    object.Layer = static_cast<int32_t>(object.Layer + layerShift);
    object.FrameStart = static_cast<int32_t>(object.FrameStart + frameShift);
    object.FrameEnd = static_cast<int32_t>(object.FrameEnd + frameShift);
    // Positions move by the same frame shift as the span.
    for (int32_t& position : object.Positions) position = static_cast<int32_t>(position + frameShift);
  }
  return {};
}

}  // namespace

TTimelineObject* TTimeline::CreateFromAlias(std::string_view alias, int32_t layer, int32_t frame, int32_t,
                                            std::string* error) {
  auto fail = [&](std::string message) -> TTimelineObject* {
    if (error) *error = std::move(message);
    return nullptr;
  };
  std::string parseError;
  auto parsed = ParseAliasText(alias, &parseError);
  if (!parsed) return fail(parseError);
  if (parsed->empty()) return fail("エイリアスにオブジェクトがありません");
  if (layer < 0 || layer > kMaxAliasLayer) return fail(LayerName(layer) + " はありません");
  if (frame < 0) return fail("フレーム " + std::to_string(frame) + " には置けません");
  if (std::string moveError = MoveObjects(*parsed, layer, frame); !moveError.empty()) return fail(moveError);
  for (size_t i = 0; i < parsed->size(); ++i) {
    const TTimelineObject& object = (*parsed)[i];
    // Each object is compared with the timeline and only with the group members before it, so each
    // pair in the group is tested once.
    const bool clash = Overlaps(object) || std::any_of(parsed->begin(), parsed->begin() + static_cast<ptrdiff_t>(i),
                                                       [&](const auto& other) { return SameSpan(object, other); });
    if (clash) {
      return fail(LayerName(object.Layer) + " のフレーム " + std::to_string(object.FrameStart) + "～" +
                  std::to_string(object.FrameEnd) + " には既にオブジェクトがあります");
    }
  }
  // Nothing is added until all checks pass. The result is the first object in text order, not
  // necessarily the one moved to the asked layer and frame.
  TTimelineObject* first = nullptr;
  for (TTimelineObject& object : *parsed) {
    FObjects.push_back(std::make_unique<TTimelineObject>(std::move(object)));
    if (first == nullptr) first = FObjects.back().get();
  }
  return first;
}

bool TTimeline::Overlaps(const TTimelineObject& candidate) const {
  return std::any_of(FObjects.begin(), FObjects.end(),
                     [&](const auto& object) { return SameSpan(*object, candidate); });
}

TTimelineObject* TTimeline::Find(int32_t layer, int32_t frame) const {
  for (const auto& object : FObjects) {
    // Returns the first match in insertion order.
    if (object->Layer == layer && object->Covers(frame)) return object.get();
  }
  return nullptr;
}

TTimelineObject* TTimeline::Lookup(const void* object) const {
  if (object == nullptr) return nullptr;
  for (const auto& owned : FObjects) {
    // Matches by address only; the given pointer is never dereferenced.
    if (owned.get() == object) return owned.get();
  }
  return nullptr;
}

bool TTimeline::Contains(const void* object) const { return Lookup(object) != nullptr; }

bool TTimeline::Delete(const void* object) {
  const auto it =
      std::find_if(FObjects.begin(), FObjects.end(), [&](const auto& owned) { return owned.get() == object; });
  if (object == nullptr || it == FObjects.end()) return false;
  // Focus is cleared before the object is destroyed, so Focus() never returns it afterwards; other
  // pointers to it become stale.
  if (FFocus == it->get()) FFocus = nullptr;
  FObjects.erase(it);
  return true;
}

void TTimeline::Clear() {
  FObjects.clear();
  FFocus = nullptr;
}

std::optional<std::string> TTimeline::GetItemValue(const void* object, std::string_view effect,
                                                   std::string_view item) const {
  const TTimelineObject* found = Lookup(object);
  if (found == nullptr) return std::nullopt;
  const TTimelineEffect* e = found->FindEffect(effect);
  if (e == nullptr) return std::nullopt;
  const std::string* value = e->FindItem(item);
  if (value == nullptr) return std::nullopt;
  // A copy, so later edits do not change it.
  return *value;
}

bool TTimeline::SetItemValue(const void* object, std::string_view effect, std::string_view item,
                             std::string_view value) {
  TTimelineObject* found = Lookup(object);
  if (found == nullptr) return false;
  TTimelineEffect* e = found->FindEffect(effect);
  if (e == nullptr) return false;
  std::string* current = e->FindItem(item);
  if (current == nullptr) return false;
  *current = std::string(value);
  return true;
}

// An unknown handle clears the focus.
void TTimeline::SetFocus(const void* object) { FFocus = Lookup(object); }

std::vector<TTimelineObject*> TTimeline::Objects() const {
  std::vector<TTimelineObject*> objects;
  for (const auto& owned : FObjects) objects.push_back(owned.get());
  // stable_sort keeps insertion order among objects with equal layer and start.
  std::stable_sort(objects.begin(), objects.end(), [](const TTimelineObject* a, const TTimelineObject* b) {
    return a->Layer != b->Layer ? a->Layer < b->Layer : a->FrameStart < b->FrameStart;
  });
  return objects;
}

std::vector<TTimelineObject*> TTimeline::ObjectsAt(int32_t frame) const {
  std::vector<TTimelineObject*> objects = Objects();
  // Filtered after sorting, so the result keeps the layer-then-start order.
  std::erase_if(objects, [&](const TTimelineObject* object) { return !object->Covers(frame); });
  return objects;
}

std::string TTimeline::AliasText() const {
  const std::vector<TTimelineObject*> objects = Objects();
  return FormatAliasText(std::vector<const TTimelineObject*>(objects.begin(), objects.end()));
}

int32_t TTimeline::FramesPerSecond() const {
  if (Rate <= 0 || Scale <= 0) return 0;
  // Rate 30000 over scale 1001 gives 29.97, rounded to 30. A zero or negative rate or scale
  // returns 0 before any division.
  return static_cast<int32_t>(std::lround(static_cast<double>(Rate) / Scale));
}

}  // namespace p2
