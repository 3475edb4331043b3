#pragma once
// Rectangles of window placements written as their users think of them.

#include "foundation/FormBounds.h"

namespace p2test {

// A rectangle from its top-left corner and size.
inline p2::TRect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Whether `r` lies wholly inside `work`.
inline bool Inside(const p2::TRect& r, const p2::TRect& work) {
  return r.Left >= work.Left && r.Top >= work.Top && r.Right <= work.Right && r.Bottom <= work.Bottom;
}

}  // namespace p2test
