#include "host/Timeline.h"

#include <algorithm>
#include <cmath>

namespace p2 {
namespace {

bool SameSpan(const TTimelineObject& a, const TTimelineObject& b) {
  return a.Layer == b.Layer && a.FrameStart <= b.FrameEnd && b.FrameStart <= a.FrameEnd;
}

}  // namespace

TTimelineObject* TTimeline::CreateFromAlias(std::string_view alias, int32_t layer, int32_t frame, int32_t length,
                                            std::string* error) {
  auto fail = [&](std::string message) -> TTimelineObject* {
    if (error) *error = std::move(message);
    return nullptr;
  };
  std::string parseError;
  auto parsed = ParseAliasText(alias, &parseError);
  if (!parsed) return fail(parseError);
  if (parsed->empty()) return fail("the alias text holds no object");
  if (layer < 0 || layer > kMaxAliasLayer) return fail("layer " + std::to_string(layer) + " is not a layer");

  int32_t lowest = parsed->front().Layer;
  for (const TTimelineObject& object : *parsed) lowest = std::min(lowest, object.Layer);
  for (TTimelineObject& object : *parsed) {
    object.Layer += layer - lowest;
    if (object.Layer > kMaxAliasLayer) return fail("layer " + std::to_string(object.Layer) + " is not a layer");
  }
  for (size_t i = 0; i < parsed->size(); ++i) {
    const TTimelineObject& object = (*parsed)[i];
    const bool clash = Overlaps(object) || std::any_of(parsed->begin(), parsed->begin() + i, [&](const auto& other) {
                         return SameSpan(object, other);
                       });
    if (clash) {
      return fail("layer " + std::to_string(object.Layer) + " is taken at frames " +
                  std::to_string(object.FrameStart) + ".." + std::to_string(object.FrameEnd));
    }
  }
  TTimelineObject* first = nullptr;
  for (TTimelineObject& object : *parsed) {
    FObjects.push_back(std::make_unique<TTimelineObject>(std::move(object)));
    if (first == nullptr) first = FObjects.back().get();
  }
  return first;
}

bool TTimeline::Overlaps(const TTimelineObject& candidate) const {
  return std::any_of(FObjects.begin(), FObjects.end(), [&](const auto& object) { return SameSpan(*object, candidate); });
}

TTimelineObject* TTimeline::Find(int32_t layer, int32_t frame) const {
  for (const auto& object : FObjects) {
    if (object->Layer == layer && object->Covers(frame)) return object.get();
  }
  return nullptr;
}

TTimelineObject* TTimeline::Lookup(const void* object) const {
  if (object == nullptr) return nullptr;
  for (const auto& owned : FObjects) {
    if (owned.get() == object) return owned.get();
  }
  return nullptr;
}

bool TTimeline::Contains(const void* object) const { return Lookup(object) != nullptr; }

bool TTimeline::Delete(const void* object) {
  const auto it = std::find_if(FObjects.begin(), FObjects.end(), [&](const auto& owned) { return owned.get() == object; });
  if (object == nullptr || it == FObjects.end()) return false;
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

void TTimeline::SetFocus(const void* object) { FFocus = Lookup(object); }

std::vector<TTimelineObject*> TTimeline::Objects() const {
  std::vector<TTimelineObject*> objects;
  for (const auto& owned : FObjects) objects.push_back(owned.get());
  std::stable_sort(objects.begin(), objects.end(), [](const TTimelineObject* a, const TTimelineObject* b) {
    return a->Layer != b->Layer ? a->Layer < b->Layer : a->FrameStart < b->FrameStart;
  });
  return objects;
}

std::vector<TTimelineObject*> TTimeline::ObjectsAt(int32_t frame) const {
  std::vector<TTimelineObject*> objects = Objects();
  std::erase_if(objects, [&](const TTimelineObject* object) { return !object->Covers(frame); });
  return objects;
}

std::string TTimeline::AliasText() const {
  const std::vector<TTimelineObject*> objects = Objects();
  return FormatAliasText(std::vector<const TTimelineObject*>(objects.begin(), objects.end()));
}

int32_t TTimeline::FramesPerSecond() const {
  if (Rate <= 0 || Scale <= 0) return 0;
  return static_cast<int32_t>(std::lround(static_cast<double>(Rate) / Scale));
}

}  // namespace p2
