#pragma once
// Delivery of folder-watch batches on a Qt thread.

#include "foundation/FolderWatch.h"

class QWidget;

namespace p2 {

// From now on each batch the watch's worker queues is delivered (its events
// fired) by the event loop of the calling thread. Pending calls are dropped
// when the watch is destroyed. The failures its events raise belong to
// `owner`'s window (the tool watching), whatever had input last.
void DeliverFolderWatchOnThisThread(TFolderWatch& watch, QWidget* owner = nullptr);

}  // namespace p2
