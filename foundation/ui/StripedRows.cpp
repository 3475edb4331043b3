/*
 * Converts the colours chosen by StripedRowColors into QColor values and paints one list row with
 * them.
 */
#include "foundation/ui/StripedRows.h"

#include <QPainter>
#include <QString>

namespace p2 {

// 0x00FF0000 gives pure blue and 0x000000FF pure red; the high byte is ignored.
QColor ColorFromBgr(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QColor ToQColor(TColor c) { return ColorFromBgr(static_cast<uint32_t>(ResolveSystemColor(c))); }

QColor StripedRowBrush(int index, bool selected) { return ToQColor(StripedRowColors(index, selected, false).Brush); }

void PaintStripedRow(QPainter& canvas, const QRect& rect, int index, bool selected, const QString& text) {
  const TRowColors colors = StripedRowColors(index, selected, false);
  // The pen and clip are restored afterwards so that later painting on the same canvas is
  // unaffected.
  canvas.save();
  canvas.fillRect(rect, ToQColor(colors.Brush));
  canvas.setPen(ToQColor(colors.Font));
  canvas.setClipRect(rect);
  const QRect textRect = rect.adjusted(5, 3, 0, 0);
  canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  canvas.restore();
}

}  // namespace p2
