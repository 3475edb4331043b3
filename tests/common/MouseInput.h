#pragma once
// Mouse input and drops as the window system delivers them to a widget:
// presses, moves and releases one by one, a double click, a drag started with
// the button held, and what a drag carries dropped.

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <string>
#include <vector>

namespace p2test {

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Press, release, double click and release at `pos`.
inline void DoubleClickAt(QWidget* target, QPoint pos) {
  for (QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
    SendMouse(target, type, pos, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
}

// Presses at `pos`, moves by `away` with the button held and lets go: a drag
// as a user starts one.
inline void DragAway(QWidget* target, QPoint pos, QPoint away) {
  SendMouse(target, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
  SendMouse(target, QEvent::MouseMove, pos + away, Qt::NoButton, Qt::LeftButton);
  SendMouse(target, QEvent::MouseButtonRelease, pos + away, Qt::LeftButton, Qt::NoButton);
}

// What a drag carries, entering `target` at `at` and dropped there.
inline void DropData(QWidget* target, const QMimeData& data, QPointF at) {
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// Files dropped on the middle of `target`, as from a file manager.
inline void DropFiles(QWidget* target, const std::vector<std::string>& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& file : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
  data.setUrls(urls);
  DropData(target, data, QPointF(target->rect().center()));
}

}  // namespace p2test
