/*
 * Registers widgets as drop targets through an event filter on the widget, or on the viewport for
 * a scrolling control. It saves the widget's earlier acceptDrops setting so Detach can restore it.
 * Each target keeps the handler that was current when it was attached. A drag carrying local files
 * is accepted as a copy, and on the drop the target's handler gets the paths before the control
 * sees the drop.
 */
#include "foundation/ui/DropFile.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

// Non-local URLs are skipped, so a drag of only remote URLs yields no paths and is left entirely
// to the control.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

}  // namespace

TDropFile::~TDropFile() {
  // Detach erases the entry, so the loop ends. An entry whose control is already destroyed is just
  // popped, because there is nothing left to restore on it.
  while (!FTargets.empty()) {
    QWidget* control = FTargets.back().Control;
    if (control)
      Detach(control);
    else
      FTargets.pop_back();
  }
}

bool TDropFile::IsAttached(const QWidget* control) const {
  return std::any_of(FTargets.begin(), FTargets.end(), [&](const auto& info) { return info.Control == control; });
}

void TDropFile::Attach(QWidget* control) {
  if (!control || IsAttached(control)) return;
  TDropTargetInfo info;
  info.Control = control;
  info.DropWidget = control;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) info.DropWidget = area->viewport();
  info.OriginalAcceptDrops = info.DropWidget->acceptDrops();
  info.FCallback = OnDropReceived;
  info.DropWidget->setAcceptDrops(true);
  info.DropWidget->installEventFilter(this);
  FTargets.push_back(std::move(info));
}

void TDropFile::Detach(QWidget* control) {
  auto it = std::find_if(FTargets.begin(), FTargets.end(), [&](const auto& info) { return info.Control == control; });
  if (it == FTargets.end()) return;
  if (it->DropWidget) {
    it->DropWidget->removeEventFilter(this);
    it->DropWidget->setAcceptDrops(it->OriginalAcceptDrops);
  }
  FTargets.erase(it);
}

const TDropFile::TDropTargetInfo* TDropFile::FindByDropWidget(const QObject* widget) const {
  for (const auto& info : FTargets)
    if (info.DropWidget == widget) return &info;
  return nullptr;
}

bool TDropFile::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  const TDropTargetInfo* info = FindByDropWidget(watched);
  if (!info) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  std::vector<std::string> paths = LocalFiles(drop->mimeData());
  if (paths.empty()) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  // Entering and moving are answered here: the control itself may refuse
  // data it does not know.
  if (type != QEvent::Drop) return true;
  // These are copied out of the entry because the handler may Detach the control, which erases the
  // entry and leaves `info` dangling.
  const TDropFileEvent callback = info->FCallback;
  QPointer<QWidget> control = info->Control;
  QPointer<QWidget> dropWidget = info->DropWidget;
  if (callback) RunGuarded([&] { callback(nullptr, control, paths); });
  // The control sees the drop too, unless the handler removed it.
  return dropWidget.isNull();
}

}  // namespace p2
