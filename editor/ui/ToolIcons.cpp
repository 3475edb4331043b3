/*
 * Draws each tool icon and the program icon in code, as a shaded rounded tile with a white sign.
 * LookOf picks the colour and sign for an image-list position, Tile paints them, and the loaders
 * fill the bar's image list and the program icon.
 */
#include "editor/ui/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>

#include "foundation/ui/ImageList.h"

namespace p2 {

namespace {

struct TIconLook {
  QColor Colour;
  const char* Glyph;  // UTF-8
};

// Positions without a look (2, 3 and 6) get a null glyph, which ToolIconPicture turns into a
// transparent square.
TIconLook LookOf(int index) {
  switch (index) {
    case kIconExit:
      return {QColor(0x8a, 0x8f, 0x98), "✕"};
    case kIconChara:
      return {QColor(0xe0, 0x6c, 0x8c), "立"};
    case kIconSerif:
      return {QColor(0x3f, 0x8f, 0xd2), "話"};
    case kIconExplorer:
      return {QColor(0xd9, 0x9a, 0x2b), "探"};
    case kIconMusic:
      return {QColor(0x4c, 0xa8, 0x6b), "♪"};
    default:
      return {QColor(), nullptr};
  }
}

// A rounded tile with a white sign, readable from 16 to 256 pixels.
QPixmap Tile(const QColor& colour, const QString& glyph, int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Every measure scales with size: at 64 the margin is 3.84, the tile 56.32 wide, the corner
  // radius 12.8 and the sign 35 pixels.
  const qreal margin = size * 0.06;
  const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
  QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
  shade.setColorAt(0, colour.lighter(125));
  shade.setColorAt(1, colour.darker(110));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawRoundedRect(tile, size * 0.2, size * 0.2);
  QFont font("IPAPGothic");
  font.setPixelSize(static_cast<int>(size * 0.56));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(tile, Qt::AlignCenter, glyph);
  return picture;
}

}  // namespace

QPixmap ToolIconPicture(int index, int size) {
  const TIconLook look = LookOf(index);
  if (!look.Glyph) {
    QPixmap blank(size, size);
    blank.fill(Qt::transparent);
    return blank;
  }
  return Tile(look.Colour, QString::fromUtf8(look.Glyph), size);
}

void LoadToolIcons(TImageList& images) {
  images.SetSize(64, 64);
  // Positions 0 to 7 are added in order, so each picture's list index equals its TToolIconIndex
  // value.
  for (int i = 0; i < kIconCount; ++i) images.Add(ToolIconPicture(i, 64));
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(Tile(QColor(0x5b, 0x6e, 0xc9), "翠", size));
  return icon;
}

}  // namespace p2
