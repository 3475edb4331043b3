#pragma once
// A small character PSD for the character tool's tests and screenshots: a
// background, a body with two exclusive costumes, mirrored arms, and a face
// whose eyes and mouth are groups of exclusive parts.
//
// Panel (top-most first):
//   Face/        Eyes/ *open, *closed (hidden)   Mouth/ *a, *i (hidden)   !head
//   Body/        *shirt, *coat (hidden)
//   arm, arm:flipx (mirrored variants)
//   back

#include <string>

#include "character/PsdBuilder.h"

namespace p2test {

inline constexpr int kSampleWidth = 240;
inline constexpr int kSampleHeight = 320;

TPsdBuilder SampleCharacter();
// A picture whose root holds `count` plain layers: long to fill.
TPsdBuilder ManyLayers(int count);

}  // namespace p2test
