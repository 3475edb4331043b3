#pragma once
// The reference layer of the mouth filters. The settings keep the grid's
// choice ("レイヤー 1" is 0), as their files always have; the editor's
// filters and scripts count layers as the editor shows them, from 1.

#include <cstdint>

namespace p2 {

constexpr int64_t AliasReferenceLayer(int32_t storedLayer) { return int64_t{storedLayer} + 1; }

}  // namespace p2
