#pragma once
// Delivery of folder-watch batches on a Qt thread.

#include "foundation/FolderWatch.h"

namespace p2 {

// From now on each batch the watch's worker queues is delivered (its events
// fired) by the event loop of the calling thread. Pending calls are dropped
// when the watch is destroyed.
void DeliverFolderWatchOnThisThread(TFolderWatch& watch);

}  // namespace p2
