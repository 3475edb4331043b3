/*
 * Draws the explorer's icons as vector shapes on a 32-unit square and renders them into a pixmap
 * of any size. ExplorerIcon prepares a transparent pixmap, an antialiased painter scaled by
 * size/32 and a default outline pen; Draw then picks the shapes for the icon. Page, Arrow and
 * Magnifier are pieces shared by several icons. Pens and brushes that a case sets stay on that one
 * painter, which lives for one icon only.
 */
#include "explorer/ui/ExplorerIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace p2 {
namespace {

const QColor kInk(0x30, 0x40, 0x60);
const QColor kFolder(0xF0, 0xC0, 0x50);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kRed(0xD0, 0x40, 0x40);
const QColor kGreen(0x40, 0x90, 0x50);
const QColor kBlue(0x40, 0x70, 0xC0);

void Page(QPainter& p) {
  p.setBrush(kPaper);
  // Page outline with its top-right corner cut from (20,3) to (26,9); the two lines that follow
  // draw the fold.
  p.drawPolygon(QPolygonF({{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}}));
  p.drawLine(QPointF(20, 3), QPointF(20, 9));
  p.drawLine(QPointF(20, 9), QPointF(26, 9));
}

void Arrow(QPainter& p, bool up) {
  p.setBrush(kBlue);
  // Up puts the tip at y 4 and the tail at 28, and down swaps them. The shaft is 10 units wide,
  // from x 11 to 21.
  const double tip = up ? 4 : 28, base = up ? 16 : 16, tail = up ? 28 : 4;
  p.drawPolygon(QPolygonF({{16, tip}, {28, base}, {21, base}, {21, tail}, {11, tail}, {11, base}, {4, base}}));
}

void Magnifier(QPainter& p, bool plus) {
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(13, 13), 9, 9);
  // Handle from the lens edge at (20,20) outward, in a thicker round-capped pen than the bars
  // inside the lens.
  p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(20, 20), QPointF(28, 28));
  p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 13), QPointF(17, 13));
  // The horizontal bar alone is the zoom-out sign; plus adds the vertical bar.
  if (plus) p.drawLine(QPointF(13, 9), QPointF(13, 17));
}

void Draw(QPainter& p, TExplorerIcon icon) {
  switch (icon) {
    case TExplorerIcon::Open:
      // The back panel is drawn first, so the front flap drawn next covers its lower part.
      p.setBrush(kFolder.darker(115));
      p.drawPolygon(QPolygonF({{3, 7}, {12, 7}, {15, 10}, {27, 10}, {27, 26}, {3, 26}}));
      p.setBrush(kFolder);
      p.drawPolygon(QPolygonF({{3, 26}, {8, 14}, {31, 14}, {27, 26}}));
      break;
    case TExplorerIcon::Delete:
      p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 8), QPointF(24, 24));
      p.drawLine(QPointF(24, 8), QPointF(8, 24));
      break;
    case TExplorerIcon::Up:
      Arrow(p, true);
      break;
    case TExplorerIcon::Down:
      Arrow(p, false);
      break;
    case TExplorerIcon::Normal:
      Page(p);
      // Lines drawn with the default 1.5 pen set in ExplorerIcon.
      p.drawLine(QPointF(10, 15), QPointF(23, 15));
      p.drawLine(QPointF(10, 19), QPointF(23, 19));
      p.drawLine(QPointF(10, 23), QPointF(20, 23));
      break;
    case TExplorerIcon::Alias:
      Page(p);
      p.setBrush(kGreen);
      // The two bars are filled without an outline.
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(10, 13, 13, 5), 2, 2);
      p.drawRoundedRect(QRectF(10, 20, 9, 5), 2, 2);
      break;
    case TExplorerIcon::Sound:
      p.setBrush(kInk);
      p.drawEllipse(QPointF(10, 24), 5, 4);
      p.drawEllipse(QPointF(23, 21), 5, 4);
      p.setPen(QPen(kInk, 2.5));
      p.drawLine(QPointF(14.5, 24), QPointF(14.5, 7));
      p.drawLine(QPointF(27.5, 21), QPointF(27.5, 4));
      p.drawLine(QPointF(14.5, 7), QPointF(27.5, 4));
      break;
    case TExplorerIcon::Picture:
      p.setBrush(QColor(0xB0, 0xD8, 0xF8));
      p.drawRect(QRectF(3, 6, 26, 21));
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF({{3, 27}, {12, 15}, {19, 23}, {23, 19}, {29, 27}}));
      p.setBrush(QColor(0xF8, 0xD0, 0x40));
      p.drawEllipse(QPointF(22, 11), 3, 3);
      break;
    case TExplorerIcon::ZoomIn:
      Magnifier(p, true);
      break;
    case TExplorerIcon::ZoomOut:
      Magnifier(p, false);
      break;
    case TExplorerIcon::Paste:
      p.setBrush(QColor(0xC8, 0x9A, 0x60));
      p.drawRoundedRect(QRectF(5, 5, 22, 25), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(9, 10, 14, 17));
      p.setBrush(QColor(0xA0, 0xA0, 0xA0));
      p.drawRoundedRect(QRectF(11, 2, 10, 6), 2, 2);
      break;
  }
}

}  // namespace

QPixmap ExplorerIcon(TExplorerIcon icon, int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Example: size 16 gives a factor of 0.5, so the point (26,29) lands at (13,14.5).
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(kInk, 1.5));
  Draw(p, icon);
  return picture;
}

}  // namespace p2
