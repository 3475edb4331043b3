#pragma once
// Row colours shared by the tools' lists: even rows pale, odd rows a shade
// darker, selected rows navy with white text. Values are written as colour
// numbers with blue in the high byte, as the tools' settings store them.

#include <QColor>
#include <QRect>

#include <cstdint>

class QPainter;
class QString;

namespace p2 {

constexpr uint32_t clRowEven = 0xFFF0F0;
constexpr uint32_t clRowOdd = 0xFFC0C0;
constexpr uint32_t clRowSelected = 0x800000;  // navy
constexpr uint32_t clRowSelectedText = 0xFFFFFF;
constexpr uint32_t clRowText = 0x000000;

// A colour number with blue in the high byte (0x00BBGGRR) as a QColor.
QColor ColorFromBgr(uint32_t bgr);

QColor StripedRowBrush(int index, bool selected);
QColor StripedRowText(bool selected);

// Fills the row by the colour table and writes its text at (left + 5, top + 3),
// clipped to the row.
void PaintStripedRow(QPainter& canvas, const QRect& rect, int index, bool selected, const QString& text);

}  // namespace p2
