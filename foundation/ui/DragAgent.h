#pragma once
// Makes any control the source of a system drag: a move of 16 pixels or
// more with the left button held asks the owner for its files and drags them
// out of the tool (copy only). On a list, the row under the press is selected
// at the press and is the one the drag carries, however long the button was
// held and whatever the list did with the presses and moves before.

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/ShortcutAction.h"

class QAbstractItemView;
class QMimeData;
class QWidget;

namespace p2 {

class TDragAgent : public QObject {
  Q_OBJECT

 public:
  // (sender, button, shift, x, y): the left button went down on the target;
  // x and y are in the coordinates of the widget that took the press (the
  // viewport of a scrolling list).
  using TDragAgentTarget =
      std::function<void(TDragAgent* sender, Qt::MouseButton button, TShiftState shift, int x, int y)>;
  using TNotifyEvent = std::function<void(TDragAgent* sender)>;
  // Runs the platform drag of `data` from `source` and returns when it ends.
  // Takes ownership of `data`. Tests replace it to see what would be offered.
  using TDragExecutor = std::function<void(QWidget* source, std::unique_ptr<QMimeData> data)>;

  explicit TDragAgent(QObject* owner = nullptr);
  ~TDragAgent() override;

  // The control's own mouse handling keeps running; the agent only watches
  // (the viewport of a list, or the viewports of a composite list's inner views).
  void Attach(QWidget* control);
  void Detach();
  // Blocks drags until the next tick of the one-second timer and forgets
  // what the owner named (used on double-clicks).
  void CtrlDragCancel(QObject* sender = nullptr);

  QWidget* Target() const { return FTarget; }
  bool IsDragging() const { return FIsDragging; }
  bool MouseDown() const { return FMouseDown; }
  bool DragsBlocked() const { return FMouseDBClicked; }
  void SetDragExecutor(TDragExecutor executor) { FExecutor = std::move(executor); }

  TDragAgentTarget OnDragTarget;
  TNotifyEvent OnDragCancel;
  TNotifyEvent OnDragging;

 protected:
  // Clear: forget the files. Otherwise build FDataObject for the drag
  // (none when there is nothing to drag).
  virtual void CreateDataObject(bool clear) = 0;
  // Asks the owner for the files once a drag starts, after the view has
  // taken the press (and selected the row under the mouse).
  virtual void PrepareDrag() = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<QMimeData> FDataObject;

 private:
  void MouseDownAt(QWidget* source, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
  // True when the move started a drag.
  bool MouseMoveAt(QWidget* source, const QPoint& pos);
  void MouseUp();
  bool RunDrag(QWidget* source);
  void SelectPressedRow(QAbstractItemView* list);
  void FireDragCancel();
  void WatchedWidgets(QWidget* control, bool install);

  QTimer FTimer;
  QPoint FDragStartPos;
  // The row a plain press on a list landed on (invalid otherwise).
  QPersistentModelIndex FPressedIndex;
  bool FIsDragging = false;
  bool FMouseDown = false;
  bool FMouseDBClicked = false;
  QPointer<QWidget> FTarget;
  TDragExecutor FExecutor;
};

// Drags files named by the owner as "text/uri-list". Every path is offered
// whole, in its own folder.
class TDragShellFile : public TDragAgent {
  Q_OBJECT

 public:
  // The handler fills fileNames with full paths.
  using TDragAgentRequestFiles = std::function<void(TDragShellFile* sender, std::vector<std::string>& fileNames)>;

  explicit TDragShellFile(QObject* owner = nullptr) : TDragAgent(owner) {}

  // Folder of the first file, with a trailing "/"; empty when none.
  const std::string& DragFolder() const { return FDragFolder; }
  const std::vector<std::string>& DragFiles() const { return FDragFiles; }

  TDragAgentRequestFiles OnDragRequest;

 protected:
  void CreateDataObject(bool clear) override;
  void PrepareDrag() override;

 private:
  std::string FDragFolder;
  std::vector<std::string> FDragFiles;
};

}  // namespace p2
