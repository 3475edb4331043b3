#include "foundation/ui/DragAgent.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <filesystem>

#include "foundation/ui/DragThreshold.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

void DefaultDrag(QWidget* source, std::unique_ptr<QMimeData> data) {
  auto* drag = new QDrag(source);
  drag->setMimeData(data.release());
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace

TDragAgent::TDragAgent(QObject* owner) : QObject(owner), FExecutor(DefaultDrag) {
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, [this] { FMouseDBClicked = false; });
}

TDragAgent::~TDragAgent() { Detach(); }

namespace {

// Lists take their mouse input on the viewport; a composite list (a view
// that stacks inner views) takes it on the viewports of its inner views.
// Watching the outer widget as well would see presses a viewport passes up
// a second time.
QList<QWidget*> InputWidgets(QWidget* control) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) return {area->viewport()};
  QList<QWidget*> inner;
  for (auto* area : control->findChildren<QAbstractScrollArea*>(Qt::FindDirectChildrenOnly))
    inner.append(area->viewport());
  if (inner.isEmpty()) inner.append(control);
  return inner;
}

}  // namespace

void TDragAgent::WatchedWidgets(QWidget* control, bool install) {
  for (QWidget* widget : InputWidgets(control)) {
    if (install)
      widget->installEventFilter(this);
    else
      widget->removeEventFilter(this);
  }
}

void TDragAgent::Attach(QWidget* control) {
  Detach();
  if (!control) return;
  FTarget = control;
  WatchedWidgets(control, true);
}

void TDragAgent::Detach() {
  if (FTarget) WatchedWidgets(FTarget, false);
  FTarget = nullptr;
}

void TDragAgent::CtrlDragCancel(QObject*) {
  FMouseDBClicked = true;
  FTimer.start();
  CreateDataObject(true);
  FireDragCancel();
}

void TDragAgent::FireDragCancel() {
  if (OnDragCancel) OnDragCancel(this);
}

bool TDragAgent::eventFilter(QObject* watched, QEvent* event) {
  auto* source = qobject_cast<QWidget*>(watched);
  if (!source) return false;
  RunGuarded([&] {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        MouseDownAt(source, mouse->button(), mouse->modifiers(), mouse->position().toPoint());
        break;
      }
      case QEvent::MouseMove:
        MouseMoveAt(source, static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
      case QEvent::MouseButtonRelease:
        MouseUp();
        break;
      default:
        break;
    }
  });
  return false;
}

void TDragAgent::MouseDownAt(QWidget*, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos) {
  if (button != Qt::LeftButton || FMouseDBClicked) return;
  FMouseDown = true;
  if (OnDragTarget) OnDragTarget(this, button, ShiftStateOf(modifiers, Qt::LeftButton), pos.x(), pos.y());
  FDragStartPos = pos;
}

void TDragAgent::MouseMoveAt(QWidget* source, const QPoint& pos) {
  if (!FMouseDown) return;
  if (!DragThresholdReached(FDragStartPos.x(), FDragStartPos.y(), pos.x(), pos.y())) return;
  if (OnDragging) OnDragging(this);
  if (!FMouseDown || FIsDragging || FMouseDBClicked) return;
  RunDrag(source);
}

void TDragAgent::RunDrag(QWidget* source) {
  // The owner names its files only now: the press has reached the view by
  // then, so the row under the mouse is the selected one.
  PrepareDrag();
  CreateDataObject(false);
  // Nothing named: no drag, and nothing left over from an earlier one.
  if (!FDataObject) return;
  FIsDragging = true;
  QPointer<TDragAgent> alive(this);
  FExecutor(source, std::move(FDataObject));
  if (!alive) return;
  // The drag loop swallowed the release: finish as a mouse-up would.
  FMouseDown = false;
  FIsDragging = false;
  FireDragCancel();
}

void TDragAgent::MouseUp() {
  FMouseDown = false;
  FIsDragging = false;
  FireDragCancel();
}

void TDragShellFile::PrepareDrag() {
  std::vector<std::string> names;
  if (OnDragRequest) OnDragRequest(this, names);
  FDragFolder.clear();
  FDragFiles.clear();
  for (auto& name : names)
    if (!name.empty()) FDragFiles.push_back(std::move(name));
  if (FDragFiles.empty()) return;
  std::string folder = std::filesystem::path(FDragFiles.front()).parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  FDragFolder = folder;
}

void TDragShellFile::CreateDataObject(bool clear) {
  FDataObject.reset();
  if (clear) {
    FDragFiles.clear();
    FDragFolder.clear();
    return;
  }
  if (FDragFiles.empty()) return;
  QList<QUrl> urls;
  for (const auto& name : FDragFiles)
    urls.append(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(name)).absoluteFilePath()));
  FDataObject = std::make_unique<QMimeData>();
  FDataObject->setUrls(urls);
}

}  // namespace p2
