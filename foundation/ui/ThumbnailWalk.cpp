/*
 * Next skips forward over rows that are already ready until it finds one to request, and Done
 * moves past a handled row. Passing the last row ends the walk.
 */
#include "foundation/ui/ThumbnailWalk.h"

namespace p2 {

void TThumbnailWalk::Start() {
  FRunning = true;
  FNextIndex = -1;
}

void TThumbnailWalk::Stop() {
  FRunning = false;
  FNextIndex = -1;
}

TThumbnailWalk::TAction TThumbnailWalk::Next(int rowCount, const std::function<bool(int)>& ready) {
  if (!FRunning) return {TStep::Finished, -1};
  while (true) {
    const int index = FNextIndex;
    // With rowCount 3 and FNextIndex 1, where row 1 is ready and row 2 is not, the loop returns
    // Request 2.
    if (index < 0 || index >= rowCount) return {TStep::Idle, -1};
    if (!ready(index)) return {TStep::Request, index};
    if (index + 1 >= rowCount) {
      FRunning = false;
      return {TStep::Finished, -1};
    }
    FNextIndex = index + 1;
  }
}

void TThumbnailWalk::Done(int index, int rowCount) {
  if (!FRunning) return;
  if (index + 1 >= rowCount)
    FRunning = false;
  else
    FNextIndex = index + 1;
}

}  // namespace p2
