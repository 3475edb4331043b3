/*
 * Pure arithmetic behind the list views: resolving system colours, picking striped row colours,
 * turning a vector of column widths into column edges, hit tests, fitted widths and scroll deltas,
 * and laying out a thumbnail cell. No function keeps state, so callers pass the current widths or
 * sizes on every call.
 */
#include "foundation/ui/ListViewLayout.h"

#include <algorithm>
#include <cstddef>

namespace p2 {

TColor ResolveSystemColor(TColor c) {
  // Values without the top bit pass through unchanged; only the low byte picks the system colour,
  // and an unlisted one gets the same grey as button face.
  if ((c & clSystemColor) == 0) return c;
  switch (c & 0xFF) {
    case 15:
      return MakeColor(240, 240, 240);  // button face
    case 27:
      return MakeColor(185, 209, 234);  // active caption gradient
    case 28:
      return MakeColor(215, 228, 242);  // inactive caption gradient
    case 5:
      return clWhite;  // window
    case 8:
      return clBlack;  // window text
    case 13:
      return MakeColor(0, 120, 215);  // highlight
    case 14:
      return clWhite;  // highlight text
    default:
      return MakeColor(240, 240, 240);
  }
}

TRowColors StripedRowColors(int index, bool selected, bool hot) {
  // Selection wins over hot tracking, which wins over the stripe.
  if (selected) return {clNavy, clWhite};
  // Black: white on the pale hot colour cannot be read.
  if (hot) return {clGradientInactiveCaption, clBlack};
  // Row 0 gets clRowEven, row 1 clRowOdd, and so on by parity.
  return {index % 2 == 0 ? clRowEven : clRowOdd, clBlack};
}

int ColumnLeft(const std::vector<int>& widths, int column) {
  int sum = 0;
  // Columns past the end of `widths` are ignored, so with 3 widths column 5 returns the total
  // width; a negative column returns 0.
  for (int i = 0; i < column && i < static_cast<int>(widths.size()); ++i) sum += widths[static_cast<std::size_t>(i)];
  return sum;
}

int ColumnRight(const std::vector<int>& widths, int column) {
  if (column < 0 || column >= static_cast<int>(widths.size())) return 0;
  // With widths {100, 50, 80}, column 1 gives ColumnLeft of column 2, which is 150.
  return ColumnLeft(widths, column + 1);
}

int ColumnAt(const std::vector<int>& widths, int x, int scrollX) {
  // Starting at -scrollX puts edges in viewport coordinates; with widths {100, 50}, scroll 30 and
  // x 75, the edges are 70 then 120, so column 1. An x exactly on an edge belongs to the next
  // column.
  int right = -scrollX;
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
    right += widths[static_cast<std::size_t>(i)];
    if (right > x) return i;
  }
  return -1;
}

int ViewHeight(int headerHeight, int rowHeight, int itemCount) {
  // With header 20, row height 24 and 3 items this is 20 + 24 * 4 + 4 = 120.
  return headerHeight + rowHeight * (itemCount + 1) + 4;
}

int FitColumnWidth(const std::vector<int>& widths, int target, int clientWidth) {
  if (target < 0 || target >= static_cast<int>(widths.size())) return -1;
  int others = 0;
  for (int i = 0; i < static_cast<int>(widths.size()); ++i)
    if (i != target) others += widths[static_cast<std::size_t>(i)];
  // The result can be zero or negative when the other columns already exceed the client width;
  // with {100, 50, 80}, target 2 and client 300 it is 150.
  return clientWidth - others;
}

int StretchColumnWidth(const std::vector<int>& widths, int target, int clientWidth, int minWidth) {
  if (target < 0 || target >= static_cast<int>(widths.size())) return -1;
  // With {100, 50, 80}, target 1 and client 200 the fit is 20, so a minWidth of 60 gives 60.
  return std::max(FitColumnWidth(widths, target, clientWidth), minWidth);
}

TThumbnailCell ThumbnailCell(int thumbnailWidth, int thumbnailHeight, int textHeight) {
  TThumbnailCell cell;
  const int gap = kThumbnailCellGap;
  cell.Width = thumbnailWidth + 2 * gap;
  cell.Picture = {gap, gap, thumbnailWidth, thumbnailHeight};
  // The label is inset half a gap on each side; a 96 x 96 picture with text height 16 gives cell
  // width 112, label {4, 108, 104, 20} and cell height 132.
  cell.Label = {gap / 2, gap + thumbnailHeight + gap / 2, cell.Width - gap, textHeight + 4};
  cell.Height = cell.Label.Top + cell.Label.Height + gap / 2;
  return cell;
}

int EnsureVisibleDelta(int left, int right, int scroll, int clientWidth) {
  // The left edge is checked first, so a range wider than the client width is aligned by its left
  // edge. Left 300, right 400, scroll 0, client 250 gives 150.
  if (left < scroll) return left - scroll;
  if (scroll + clientWidth < right) return right - scroll - clientWidth;
  return 0;
}

int ScrollToColumnDelta(const std::vector<int>& widths, int column, int scroll) {
  int sum = 0;
  for (int i = 0; i < column && i < static_cast<int>(widths.size()); ++i)
    if (widths[static_cast<std::size_t>(i)] > 0) sum += widths[static_cast<std::size_t>(i)];
  return sum - scroll;
}

}  // namespace p2
