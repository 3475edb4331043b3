#pragma once
// Places a caption document on the editor's timeline: a video-file object
// naming the document, which the editor opens through the caption input
// plug-in, and the cursor moved to its start.

#include <cstdint>
#include <string>

namespace p2 {

struct TLyricTelopSendResult {
  bool Created = false;  // the editor created the object
  std::string Error;     // why the editor refused it; empty when it was not asked
};

// The object covers StartSec up to EndSec in frames of the edited project on
// `layer` (0-based). Nothing is created when no layer is given or outside the
// editor. The cursor moves only when the object was created.
TLyricTelopSendResult SendLyricTelopToLayer(const std::string& fileName, int32_t layer, double startSec, double endSec);

}  // namespace p2
