#include "foundation/ui/FormBoundsUi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace p2 {
namespace {

TRect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

QRect PrimaryWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

TFrameMargins ToFrame(const QMargins& m) { return {m.left(), m.top(), m.right(), m.bottom()}; }

bool Framed(Qt::WindowFlags flags) {
  const Qt::WindowType type = static_cast<Qt::WindowType>(int(flags & Qt::WindowType_Mask));
  return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && !flags.testFlag(Qt::FramelessWindowHint);
}

// A frame as window managers usually draw one, for when no window of ours
// has been framed yet: on the large side, so that the title bar stays on the
// screen.
constexpr TFrameMargins kUsualFrame = {8, 40, 8, 8};

// The frame is known once the windowing system has framed the window. Before
// it first shows (an X11 window manager frames it only then), the frame of
// another window of ours that is framed stands in for it.
TFrameMargins FrameOf(const QWidget& form) {
  if (!Framed(form.windowFlags())) return {};
  const QRect outer = form.frameGeometry();
  const QRect inner = form.geometry();
  const QMargins own(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  if (!own.isNull()) return ToFrame(own);
  for (const QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window == form.windowHandle() || !window->isVisible() || !Framed(window->flags())) continue;
    const QMargins other = window->frameMargins();
    if (!other.isNull()) return ToFrame(other);
  }
  return kUsualFrame;
}

}  // namespace

std::vector<TMonitor> MonitorsFromScreens() {
  std::vector<TMonitor> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens())
    monitors.push_back({ToRect(screen->geometry()), ToRect(screen->availableGeometry()), screen == primary});
  return monitors;
}

TFormGeometry FormGeometryOf(const QWidget& form) {
  TFormGeometry geometry;
  const Qt::WindowStates states = form.windowState();
  if (states & Qt::WindowMinimized)
    geometry.State = wsMinimized;
  else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
    geometry.State = wsMaximized;
  const QRect normal = geometry.State == wsNormal ? form.geometry() : form.normalGeometry();
  geometry.NormalRect = ToRect(normal.isValid() ? normal : form.geometry());
  geometry.Frame = FrameOf(form);
  return geometry;
}

void ApplyFormPlacement(QWidget& form, const TFormPlacement& placement) {
  form.setWindowState(form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  form.setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
  if (placement.State == wsMaximized)
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
  else if (placement.State == wsMinimized)
    form.setWindowState(form.windowState() | Qt::WindowMinimized);
}

void FormToSelf(TRTTIFormPosition& self, const QWidget& form) {
  self.FormToSelf(FormGeometryOf(form), MonitorsFromScreens());
}

void SelfToForm(const TRTTIFormPosition& self, QWidget& form) {
  ApplyFormPlacement(form, self.SelfToForm(FormGeometryOf(form), MonitorsFromScreens()));
}

void InitializeFromForm(TRTTIFormPosition& self, const QWidget& form) {
  const QRect work = PrimaryWorkArea();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->geometry().size() : work.size();
  self.InitializeFromForm(FormGeometryOf(form), screenSize.width(), screenSize.height());
}

}  // namespace p2
