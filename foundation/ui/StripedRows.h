#pragma once
// Striped list-box rows: even rows pale, odd rows a shade darker, selected
// rows navy with white text (the colours of ListViewLayout.h).

#include <QColor>
#include <QRect>

#include <cstdint>

#include "foundation/ui/ListViewLayout.h"

class QPainter;
class QString;

namespace p2 {

// A colour number with blue in the high byte (0x00BBGGRR) as a QColor.
QColor ColorFromBgr(uint32_t bgr);
// The same with system colours resolved to their usual values.
QColor ToQColor(TColor c);

// The row colour of StripedRowColors, without hot tracking.
QColor StripedRowBrush(int index, bool selected);

// Fills the row by the colour table and writes its text at (left + 5, top + 3),
// clipped to the row.
void PaintStripedRow(QPainter& canvas, const QRect& rect, int index, bool selected, const QString& text);

}  // namespace p2
