/*
 * Works out pixel sizes for tool-bar buttons, separators and sub-menu rows.
 */
#include "foundation/ui/ToolbarMetrics.h"

#include <algorithm>

namespace p2 {

TToolbarButtonMetrics ToolbarButtonMetrics(int barHeight, int textHeight, int captionPadding) {
  TToolbarButtonMetrics m;
  m.CaptionHeight = textHeight + captionPadding;
  // Bar 64, text 16, padding 4 gives caption 20 and icon max(8, 42) = 42, so the button is 42 by
  // 62.
  m.IconHeight = std::max(kMinIconHeight, barHeight - m.CaptionHeight - 2);
  m.Width = m.IconHeight;
  m.Height = m.IconHeight + m.CaptionHeight;
  return m;
}

int ToolbarSeparatorWidth(int iconHeight) { return std::max(kMinSeparatorWidth, iconHeight / 8); }

int SubMenuRowRequiredWidth(int rowHeight, int textWidth) { return rowHeight + textWidth + 12; }

}  // namespace p2
