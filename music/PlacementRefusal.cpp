#include "music/PlacementRefusal.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "editor/AviUtl2EditAccess.h"

namespace p2 {
namespace {

const char* const kNotCreated = "エディタがオブジェクトを作成しませんでした。";
// Each look is an edit section of the editor: a long song is looked at only
// this far, and beyond it the spans are named instead.
constexpr int64_t kFramesLookedAt = 100000;

std::string LayerName(int64_t layer) { return "レイヤー " + std::to_string(layer + 1); }

// The first frame of the spans, in their order, that the editor has an
// object on other than those in `leaving` (sorted).
std::optional<TPlacementSpan> FirstTaken(const std::vector<TPlacementSpan>& spans,
                                         const std::vector<TObjectHandle>& leaving) {
  int64_t budget = kFramesLookedAt;
  for (const TPlacementSpan& span : spans)
    for (int64_t frame = span.FrameStart; frame <= span.FrameEnd; ++frame) {
      if (budget-- == 0) return std::nullopt;
      const TObjectHandle found = FindObject(span.Layer, static_cast<int32_t>(frame));
      if (found && !std::binary_search(leaving.begin(), leaving.end(), found, std::less<>()))
        return TPlacementSpan{span.Layer, static_cast<int32_t>(frame), static_cast<int32_t>(frame)};
    }
  return std::nullopt;
}

std::string TakenText(const TPlacementSpan& taken) {
  return std::string(kNotCreated) + LayerName(taken.Layer) + " のフレーム " + std::to_string(taken.FrameStart) +
         " には既にオブジェクトがあります。";
}

std::string Where(const std::vector<TPlacementSpan>& spans) {
  const auto [lowest, highest] =
      std::minmax_element(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.Layer < b.Layer; });
  int32_t first = spans.front().FrameStart, last = spans.front().FrameEnd;
  for (const TPlacementSpan& span : spans) {
    first = std::min(first, span.FrameStart);
    last = std::max(last, span.FrameEnd);
  }
  std::string layers = LayerName(lowest->Layer);
  if (highest->Layer != lowest->Layer) layers += "～" + std::to_string(int64_t{highest->Layer} + 1);
  return layers + "、フレーム " + std::to_string(first) + "～" + std::to_string(last);
}

}  // namespace

std::string DescribeRefusedPlacement(const std::vector<TPlacementSpan>& spans) {
  if (spans.empty()) return kNotCreated;
  if (const auto taken = FirstTaken(spans, {})) return TakenText(*taken);
  return std::string(kNotCreated) + "配置先: " + Where(spans) + "。";
}

std::string DescribeTakenPlacement(const std::vector<TPlacementSpan>& spans, std::vector<TObjectHandle> leaving) {
  std::sort(leaving.begin(), leaving.end(), std::less<>());
  const auto taken = FirstTaken(spans, leaving);
  return taken ? TakenText(*taken) : std::string();
}

}  // namespace p2
