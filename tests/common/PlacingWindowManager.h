#pragma once
// Stands in for a window manager that places new windows itself: a window
// without a window it belongs to gets its place when it is first exposed, as
// an X11 window manager places a window when it maps it. Until then the
// program does not know where the window goes. Dialogs stay where the program
// puts them.

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace p2test {

class TPlacingWindowManager : public QObject {
 public:
  TPlacingWindowManager() { qApp->installEventFilter(this); }
  ~TPlacingWindowManager() override { qApp->removeEventFilter(this); }
  TPlacingWindowManager(const TPlacingWindowManager&) = delete;
  TPlacingWindowManager& operator=(const TPlacingWindowManager&) = delete;

  // How many windows it placed.
  int Placed() const { return static_cast<int>(placed_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    if (window->transientParent() || placed_.contains(window)) return false;
    QWidget* widget = QWidget::find(window->winId());
    if (!widget || !widget->isWindow()) return false;
    placed_.push_back(window);
    // Centred on the screen, as window managers like to put a new window.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = widget->frameGeometry().size();
    widget->move(std::max(work.left(), work.center().x() - size.width() / 2),
                 std::max(work.top(), work.center().y() - size.height() / 2));
    return false;
  }

 private:
  QList<QPointer<QWindow>> placed_;
};

// Whether the box's centre lies over the window's centre.
inline bool CentredOver(const QRect& box, const QWidget& window, int tolerance = 8) {
  const QPoint offset = box.center() - window.geometry().center();
  return std::abs(offset.x()) <= tolerance && std::abs(offset.y()) <= tolerance;
}

}  // namespace p2test
