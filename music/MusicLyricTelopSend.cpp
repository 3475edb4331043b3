/*
 * Converts a caption's time span into frames of the edited project and describes one video-file
 * object for the caption document in the shared alias writer. It then asks the editor to create
 * that object on the given layer. When the object is created, the cursor moves to its first frame;
 * when the editor refuses it, the reason goes into Error.
 */
#include "music/MusicLyricTelopSend.h"

#include "editor/AliasManager.h"
#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"
#include "music/PlacementRefusal.h"

#include <algorithm>

namespace p2 {

TLyricTelopSendResult SendLyricTelopToLayer(const std::string& fileName, int32_t layer, double startSec,
                                            double endSec) {
  TLyricTelopSendResult result;
  if (layer < 0) return result;
  const double spf = GetFrameSeconds();
  const int32_t start = FramesNearest(startSec, spf);
  const int32_t end = FramesNearest(endSec, spf);
  TAliasManager& writer = AliasManager();
  // The writer is shared, so clearing it first keeps objects from an earlier send out of the saved
  // text.
  writer.Clear();
  TAliasManagerObjectVideoFile* video = writer.Add<TAliasManagerObjectVideoFile>();
  video->FileName = fileName;
  video->Layer = layer;
  video->FrameStart = start;
  // Frames are inclusive: 0 .. 299 are ten seconds at 30 frames per second.
  video->FrameEnd = std::max(start, end - 1);
  // The length passed is end - start frames: 30 for a start of 30 and an end of 60, while the
  // object itself ends at frame 59.
  result.Created = CreateObjectFromAlias(start, end - start, layer, writer.SaveToText()) != nullptr;
  if (result.Created) {
    SetCursorFrame(start);
  } else if (EditHandle) {
    result.Error = DescribeRefusedPlacement({{layer, video->FrameStart, video->FrameEnd}});
  }
  return result;
}

}  // namespace p2
