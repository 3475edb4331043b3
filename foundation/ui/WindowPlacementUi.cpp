/*
 * Turns Qt window geometry into the placement's TRect and back, frame included: a shown window's
 * real frame is read, and an unshown one gets kAssumedFrame added.
 */
#include "foundation/ui/WindowPlacementUi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "foundation/WindowPlacement.h"

namespace p2 {

namespace {

const QMargins kAssumedFrame(4, 30, 4, 4);

// Right and bottom are exclusive: QRect(10, 20, 100, 50) becomes {10, 20, 110, 70}.
TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

TRect OuterRectOf(const QWidget& window) {
  const bool framed = window.frameGeometry() != window.geometry();
  return FromQRect(framed ? window.frameGeometry() : window.geometry().marginsAdded(kAssumedFrame));
}

void SetOuterRect(QWidget& window, const TRect& outer) {
  // The assumed frame is taken off even for a framed window: outer {0, 0, 800, 600} gives geometry
  // 4, 30, 792 x 566.
  window.setGeometry(QRect(outer.Left, outer.Top, outer.Width(), outer.Height()).marginsRemoved(kAssumedFrame));
}

bool WorkAreaOf(const QWidget& window, TRect& area) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return false;
  area = FromQRect(screen->availableGeometry());
  return true;
}

TRect ToolRectOf(const QWidget& page) {
  const QWidget* tool = page.window();
  return tool->isVisible() ? OuterRectOf(*tool) : TRect{};
}

void PlacePreviewClearOfTool(QWidget& preview, const QWidget& page) {
  TRect work;
  if (!WorkAreaOf(preview, work)) return;
  SetOuterRect(preview, PlacePreviewClearOf(work, OuterRectOf(preview), ToolRectOf(page)));
}

}  // namespace p2
