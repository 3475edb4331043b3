#pragma once
// Watches for the message boxes a program opens, notes what each said and
// which window it belongs to, and answers it with OK as a user would. A box
// runs its own event loop, so it is answered from a timer that fires inside it.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "common/ProcessEventsUntil.h"

namespace p2test {

struct TSeenBox {
  std::string Title;
  std::string Text;
  QPointer<QWidget> Parent;           // the box's parent widget; null when it had none
  QPointer<QWindow> TransientParent;  // the window the window manager keeps it above
  bool StaysOnTop = false;
  QRect Geometry;           // where it opened
  std::string ParentClass;  // the class of its parent widget, known after that is gone
};

class TMessageBoxWatch {
 public:
  TMessageBoxWatch() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
    timer_.start();
  }

  const std::vector<TSeenBox>& Seen() const { return seen_; }

  // Runs the event loop until `count` boxes were answered.
  bool WaitForBoxes(size_t count = 1) {
    return ProcessEventsUntil([&] { return seen_.size() >= count; });
  }

 private:
  void AnswerOpenBoxes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible() || answered_.contains(box)) continue;
      answered_.push_back(box);
      QWindow* handle = box->windowHandle();
      seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->parentWidget(),
                       handle ? handle->transientParent() : nullptr,
                       box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), box->geometry(),
                       box->parentWidget() ? box->parentWidget()->metaObject()->className() : ""});
      box->done(QMessageBox::Ok);
    }
  }

  QTimer timer_;
  QList<QPointer<QMessageBox>> answered_;
  std::vector<TSeenBox> seen_;
};

}  // namespace p2test
