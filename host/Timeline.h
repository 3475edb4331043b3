#pragma once
// The stand-in editor's timeline: objects in memory, created from and read
// back as alias text, plus the project values an edit section reports
// (frame rate, cursor, selected layer) and the focused object.
//
// Placement of created objects: they move together so that the lowest one
// lands on the layer asked for and the earliest one starts at the frame asked
// for. The length argument places nothing. A creation that would overlap an
// object already on a layer (frames are inclusive) creates nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/AliasText.h"

namespace p2 {

class TTimeline {
 public:
  int32_t Rate = 30;  // frame rate numerator
  int32_t Scale = 1;  // frame rate denominator
  int32_t CursorFrame = 0;
  int32_t SelectedLayer = 0;

  // Objects of the alias text placed as described above; the first object
  // of the text, or null (nothing created) with `error` set.
  TTimelineObject* CreateFromAlias(std::string_view alias, int32_t layer, int32_t frame, int32_t length,
                                   std::string* error = nullptr);
  // The object on `layer` covering `frame`, or null.
  TTimelineObject* Find(int32_t layer, int32_t frame) const;
  // True while `object` is an object of this timeline (handles are checked
  // before use: a deleted or made-up handle is refused).
  bool Contains(const void* object) const;
  bool Delete(const void* object);
  void Clear();

  std::optional<std::string> GetItemValue(const void* object, std::string_view effect, std::string_view item) const;
  // Changes an existing item only.
  bool SetItemValue(const void* object, std::string_view effect, std::string_view item, std::string_view value);

  TTimelineObject* Focus() const { return FFocus; }
  void SetFocus(const void* object);

  // Objects ordered by layer, then start frame.
  std::vector<TTimelineObject*> Objects() const;
  std::vector<TTimelineObject*> ObjectsAt(int32_t frame) const;
  size_t Count() const { return FObjects.size(); }
  // The whole timeline as alias text, ordered like Objects().
  std::string AliasText() const;
  // rate ÷ scale rounded to a whole number of frames per second (0 for no rate).
  int32_t FramesPerSecond() const;

 private:
  TTimelineObject* Lookup(const void* object) const;
  bool Overlaps(const TTimelineObject& candidate) const;

  std::vector<std::unique_ptr<TTimelineObject>> FObjects;
  TTimelineObject* FFocus = nullptr;
};

}  // namespace p2
