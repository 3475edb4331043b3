#pragma once
// Why the editor created nothing. Its answer to a refused creation is no
// object and no reason, so the frames the objects were to take are looked at:
// an object already on one of them is the usual cause.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/AviUtl2PluginCore.h"

namespace p2 {

// Where one object was to go: an editor layer (0-based) and its frames, both ends included.
struct TPlacementSpan {
  int32_t Layer = 0;
  int32_t FrameStart = 0;
  int32_t FrameEnd = 0;
};

// The text for the user: the editor created nothing and, when an object is
// found on one of the spans, on which layer (numbered from 1, as the tools
// show them) and frame; else where the objects were to go.
std::string DescribeRefusedPlacement(const std::vector<TPlacementSpan>& spans);

// Asked before placing: the same text when an object other than those in
// `leaving` (objects about to be deleted) lies on one of the spans; empty
// when none is found.
std::string DescribeTakenPlacement(const std::vector<TPlacementSpan>& spans, std::vector<TObjectHandle> leaving);

}  // namespace p2
