#include "foundation/ui/FolderWatchDelivery.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

void DeliverFolderWatchOnThisThread(TFolderWatch& watch, QWidget* owner) {
  // The receiver lives on this thread and dies with the watch's request, so
  // a call still queued when the watch is destroyed is discarded with it.
  // The owner is read on this thread only; the worker just copies the holder.
  auto receiver = std::make_shared<QObject>();
  auto window = std::make_shared<const QPointer<QWidget>>(owner);
  TFolderWatch* target = &watch;
  watch.SetDeliveryRequest([receiver, window, target] {
    QMetaObject::invokeMethod(
        receiver.get(),
        // What the events throw is reported while their owner still owns it.
        [window, target] { RunGuarded(window->data(), [target] { target->DeliverPending(); }); }, Qt::QueuedConnection);
  });
}

}  // namespace p2
