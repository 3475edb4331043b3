#pragma once
// Column and row arithmetic of list views and the row colours, kept apart
// from the widgets so it can be tested with tables of numbers.

#include <cstdint>
#include <vector>

namespace p2 {

// Colour values with red in the low byte and blue in the high byte; values
// with the top bit set name a system colour (resolved by the UI).
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clPink = 0xCBC0FF;
inline constexpr TColor clRowEven = 0xFFF0F0;
inline constexpr TColor clRowOdd = 0xFFC0C0;
inline constexpr TColor clGridSelected = 0xCCCCCC;
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;

inline int ColorRed(TColor c) { return c & 0xFF; }
inline int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
inline int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }
inline TColor MakeColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
// A system colour resolved to its usual value; other values unchanged.
TColor ResolveSystemColor(TColor c);

struct TRowColors {
  TColor Brush = clWhite;
  TColor Font = clBlack;
};
// Striped rows: selected navy with white text, hot-tracked the inactive
// caption gradient with black text, then even and odd rows.
TRowColors StripedRowColors(int index, bool selected, bool hot);

// Sum of the widths of the columns before `column` (0 for column 0).
int ColumnLeft(const std::vector<int>& widths, int column);
// Sum of the widths of columns 0..column; 0 past the last column.
int ColumnRight(const std::vector<int>& widths, int column);
// The column whose right edge (less the horizontal scroll) lies beyond x; -1 when none.
int ColumnAt(const std::vector<int>& widths, int x, int scrollX);
// Height that shows every row plus one spare row.
int ViewHeight(int headerHeight, int rowHeight, int itemCount);
// Width that makes `target` fill the client width; -1 when target is invalid.
int FitColumnWidth(const std::vector<int>& widths, int target, int clientWidth);
// The stretching column's width: what fills the client width, but never
// below `minWidth` (its header caption); the columns then scroll sideways.
// -1 when target is invalid.
int StretchColumnWidth(const std::vector<int>& widths, int target, int clientWidth, int minWidth);
// One cell of the thumbnail icon view: every picture gets the same cell, so
// the pictures stand on a regular grid whatever their labels.
struct TCellBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TCellBox&) const = default;
};
struct TThumbnailCell {
  int Width = 0, Height = 0;  // the whole cell, gaps to the neighbours included
  TCellBox Picture;           // the thumbnail's place
  TCellBox Label;             // one line of caption below it
};
inline constexpr int kThumbnailCellGap = 8;
TThumbnailCell ThumbnailCell(int thumbnailWidth, int thumbnailHeight, int textHeight);
// Horizontal scroll that brings [left, right) into [scroll, scroll + clientWidth); 0 when visible.
int EnsureVisibleDelta(int left, int right, int scroll, int clientWidth);
// Scroll that brings `column` to the left edge.
int ScrollToColumnDelta(const std::vector<int>& widths, int column, int scroll);

}  // namespace p2
