/*
 * Builds the character pages' bars and buttons: MakeCharaToolBar sets the wrapping bar's icon size
 * and style, and AddCharaToolButton adds one action per button, whose button the bar makes when
 * the action arrives. It also draws the zoom icons and attaches file drag sources.
 */
#include "character/ui/CharaToolButtons.h"

#include <QAction>
#include <QPainter>

#include "foundation/ui/DragAgent.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

QToolBar* MakeCharaPageBar(QWidget* parent) {
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return bar;
}

TCharaToolBar* MakeCharaToolBar(QWidget* parent) {
  auto* bar = new TCharaToolBar(parent);
  // These are set before any button is added, because the bar reads them when it makes each
  // button.
  bar->setIconSize(QSize(32, 32));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  return bar;
}

QAction* AddCharaToolButton(TCharaToolBar* bar, const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap icon, std::function<void()> click) {
  return AddCharaToolButton(bar, name, caption, hint, bar->style()->standardIcon(icon), std::move(click));
}

QAction* AddCharaToolButton(TCharaToolBar* bar, const char* name, const char* caption, const char* hint,
                            const QIcon& icon, std::function<void()> click) {
  // The action is parented to the bar.
  auto* action = new QAction(QString::fromUtf8(caption), bar);
  action->setObjectName(QString::fromLatin1(name));
  action->setIcon(icon);
  action->setToolTip(hint ? QString::fromUtf8(hint) : QString());
  // Click handlers run under RunGuarded, and without a handler the button triggers nothing.
  if (click) QObject::connect(action, &QAction::triggered, bar, [click] { RunGuarded(click); });
  bar->addAction(action);
  return action;
}

QIcon CharaZoomIcon(bool zoomIn) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0x30, 0x30, 0x30), 2.5);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(QColor(0xE8, 0xF0, 0xFF));
  // A lens 20 pixels across, centred at 13, 13, holds a horizontal bar, which is crossed for zoom
  // in, with a thicker handle running to the lower right.
  painter.drawEllipse(QRectF(3, 3, 20, 20));
  painter.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
  if (zoomIn) painter.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
  pen.setWidthF(4.5);
  painter.setPen(pen);
  painter.drawLine(QPointF(21, 21), QPointF(28.5, 28.5));
  return QIcon(picture);
}

TDragShellFile* AttachFileDrag(QWidget* owner, QWidget* control, std::function<std::string()> file) {
  auto* drag = new TDragShellFile(owner);
  drag->OnDragRequest = [file = std::move(file)](TDragShellFile*, std::vector<std::string>& files) {
    // The name is asked for at every drag, and an empty name offers no file.
    const std::string name = file();
    if (!name.empty()) files.push_back(name);
  };
  drag->Attach(control);
  return drag;
}

}  // namespace p2
