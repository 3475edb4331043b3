#pragma once
// Places a caption document on the editor's timeline: a video-file object
// naming the document, which the editor opens through the caption input
// plug-in, and the cursor moved to its start.

#include <cstdint>
#include <string>

namespace p2 {

// The object covers StartSec up to EndSec in frames of the edited project on
// `layer` (0-based). Returns false when no layer is given or the editor
// created nothing (always outside the editor).
bool SendLyricTelopToLayer(const std::string& fileName, int32_t layer, double startSec, double endSec);

}  // namespace p2
