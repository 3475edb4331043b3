/*
 * Draws each tool-bar picture at run time as a coloured rounded square with a white symbol, and
 * hands out one image list that is built on the first call. The faces table follows the order of
 * TMusicToolIcon, and the pictures are added in that order, so an enum value is the picture's
 * index in the list.
 */
#include "music/ui/MusicToolIcons.h"

#include <QPainter>
#include <QPixmap>

#include "foundation/ui/ImageList.h"

namespace p2 {

namespace {

struct TIconFace {
  const char* Symbol;
  QColor Color;
};

QPixmap DrawIcon(const TIconFace& face) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(face.Color);
  // A 3-pixel margin on each side of the 32-pixel picture leaves a 26-pixel square with corners of
  // radius 6.
  painter.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
  QFont font = painter.font();
  font.setPixelSize(18);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, QString::fromUtf8(face.Symbol));
  return picture;
}

}  // namespace

TImageList* MusicToolIcons() {
  // An object, not a pointer: the extension's unload frees the pictures with the library.
  static TImageList images = [] {
    // The array is sized by miCount, so a table with more faces than icons does not compile.
    const TIconFace faces[miCount] = {
        {"+", QColor(0x2e, 0x7d, 0x32)},  {"♪", QColor(0x6a, 0x1b, 0x9a)}, {"+", QColor(0x2e, 0x7d, 0x32)},
        {"⊞", QColor(0x15, 0x65, 0xc0)},  {"×", QColor(0xc6, 0x28, 0x28)}, {"↻", QColor(0xef, 0x6c, 0x00)},
        {"✎", QColor(0x45, 0x5a, 0x64)},  {"↑", QColor(0x00, 0x83, 0x8f)}, {"↓", QColor(0x00, 0x83, 0x8f)},
        {"★", QColor(0x2e, 0x7d, 0x32)},  {"◡", QColor(0xd8, 0x1b, 0x60)}, {"♩", QColor(0x15, 0x65, 0xc0)},
        {"歌", QColor(0x6a, 0x1b, 0x9a)}, {"♫", QColor(0x45, 0x5a, 0x64)}, {"▤", QColor(0x5d, 0x40, 0x37)},
    };
    TImageList list;
    list.SetSize(32, 32);
    // The list is filled in table order, and that order is what makes the enum values valid
    // indexes.
    for (const TIconFace& face : faces) list.Add(DrawIcon(face));
    return list;
  }();
  // The pointer refers to the static list and stays valid after the call returns, so every caller
  // shares the same pictures.
  return &images;
}

}  // namespace p2
