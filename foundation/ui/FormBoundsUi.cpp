#include "foundation/ui/FormBoundsUi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace p2 {
namespace {

TRect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

QRect PrimaryWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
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
  return geometry;
}

void ApplyFormPlacement(QWidget& form, const TFormPlacement& placement) {
  form.setWindowState(form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QSize size = placement.HasSize ? QSize(placement.Width, placement.Height) : form.size();
  QPoint topLeft(placement.Left, placement.Top);
  if (placement.Centre) topLeft = PrimaryWorkArea().center() - QPoint(size.width() / 2, size.height() / 2);
  form.setGeometry(QRect(topLeft, size));
  if (placement.State == wsMaximized)
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
  else if (placement.State == wsMinimized)
    form.setWindowState(form.windowState() | Qt::WindowMinimized);
}

void FormToSelf(TRTTIFormPosition& self, const QWidget& form) {
  self.FormToSelf(FormGeometryOf(form), MonitorsFromScreens());
}

void SelfToForm(const TRTTIFormPosition& self, QWidget& form) {
  ApplyFormPlacement(form, self.SelfToForm(MonitorsFromScreens()));
}

void InitializeFromForm(TRTTIFormPosition& self, const QWidget& form) {
  const QRect work = PrimaryWorkArea();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->geometry().size() : work.size();
  self.InitializeFromForm(FormGeometryOf(form), screenSize.width(), screenSize.height());
}

}  // namespace p2
