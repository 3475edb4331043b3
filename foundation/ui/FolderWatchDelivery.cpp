#include "foundation/ui/FolderWatchDelivery.h"

#include <QObject>

#include <memory>

namespace p2 {

void DeliverFolderWatchOnThisThread(TFolderWatch& watch) {
  // The receiver lives on this thread and dies with the watch's request, so
  // a call still queued when the watch is destroyed is discarded with it.
  auto receiver = std::make_shared<QObject>();
  TFolderWatch* target = &watch;
  watch.SetDeliveryRequest([receiver, target] {
    QMetaObject::invokeMethod(
        receiver.get(), [target] { target->DeliverPending(); }, Qt::QueuedConnection);
  });
}

}  // namespace p2
