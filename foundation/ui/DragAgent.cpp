#include "foundation/ui/DragAgent.h"

#include <QAbstractItemView>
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

// The list whose viewport `source` is, or null.
QAbstractItemView* ListOf(QWidget* source) {
  auto* list = source ? qobject_cast<QAbstractItemView*>(source->parentWidget()) : nullptr;
  return list && list->viewport() == source ? list : nullptr;
}

QItemSelectionModel::SelectionFlags BehaviourFlags(const QAbstractItemView& list) {
  switch (list.selectionBehavior()) {
    case QAbstractItemView::SelectRows:
      return QItemSelectionModel::Rows;
    case QAbstractItemView::SelectColumns:
      return QItemSelectionModel::Columns;
    default:
      return QItemSelectionModel::NoUpdate;
  }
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
  bool dragged = false;
  RunGuarded([&] {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        MouseDownAt(source, mouse->button(), mouse->modifiers(), mouse->position().toPoint());
        break;
      }
      case QEvent::MouseMove:
        dragged = MouseMoveAt(source, static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
      case QEvent::MouseButtonRelease:
        MouseUp();
        break;
      default:
        break;
    }
  });
  // The move that became a drag is not the list's: handed on after the drop,
  // it would select the row under the pointer as if the button were still held.
  return dragged;
}

void TDragAgent::MouseDownAt(QWidget* source, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                             const QPoint& pos) {
  if (button != Qt::LeftButton || FMouseDBClicked) return;
  FMouseDown = true;
  // A press with Shift or Ctrl extends or toggles the selection: the list decides.
  FPressedIndex = QPersistentModelIndex();
  QAbstractItemView* list = ListOf(source);
  if (list && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
    FPressedIndex = list->indexAt(pos);
    SelectPressedRow(list);
  }
  if (OnDragTarget) OnDragTarget(this, button, ShiftStateOf(modifiers, Qt::LeftButton), pos.x(), pos.y());
  FDragStartPos = pos;
}

bool TDragAgent::MouseMoveAt(QWidget* source, const QPoint& pos) {
  if (!FMouseDown) return false;
  if (!DragThresholdReached(FDragStartPos.x(), FDragStartPos.y(), pos.x(), pos.y())) return false;
  if (OnDragging) OnDragging(this);
  if (!FMouseDown || FIsDragging || FMouseDBClicked) return false;
  // Whatever happened while the button was held, the pressed row is dragged.
  if (QAbstractItemView* list = ListOf(source)) SelectPressedRow(list);
  return RunDrag(source);
}

// Rows already selected stay so (a drag of several rows); otherwise the
// pressed row alone becomes the selected one. Lists that toggle rows on
// each click are left alone.
void TDragAgent::SelectPressedRow(QAbstractItemView* list) {
  QItemSelectionModel* selection = list->selectionModel();
  if (!FPressedIndex.isValid() || !selection || FPressedIndex.model() != list->model()) return;
  const auto mode = list->selectionMode();
  if (mode == QAbstractItemView::NoSelection || mode == QAbstractItemView::MultiSelection) return;
  if (selection->isSelected(FPressedIndex)) {
    if (selection->currentIndex() != FPressedIndex)
      selection->setCurrentIndex(FPressedIndex, QItemSelectionModel::NoUpdate);
    return;
  }
  selection->setCurrentIndex(FPressedIndex, QItemSelectionModel::ClearAndSelect | BehaviourFlags(*list));
}

bool TDragAgent::RunDrag(QWidget* source) {
  // The owner names its files only now: the press has reached the view by
  // then, so the row under the mouse is the selected one.
  PrepareDrag();
  CreateDataObject(false);
  // Nothing named: no drag, and nothing left over from an earlier one.
  if (!FDataObject) return false;
  FIsDragging = true;
  QPointer<TDragAgent> alive(this);
  FExecutor(source, std::move(FDataObject));
  if (!alive) return true;
  // The drag loop swallowed the release: finish as a mouse-up would.
  FMouseDown = false;
  FIsDragging = false;
  FireDragCancel();
  return true;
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
