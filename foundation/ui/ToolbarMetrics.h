#pragma once
// Sizes of tool-bar buttons (icon above caption), separators and sub-menu
// rows. Qt-free.

namespace p2 {

struct TToolbarButtonMetrics {
  int CaptionHeight = 0;
  int IconHeight = 0;
  int Width = 0;
  int Height = 0;
};

constexpr int kMinIconHeight = 8;
constexpr int kMinSeparatorWidth = 4;

// A button on a bar of barHeight whose caption font is textHeight high.
TToolbarButtonMetrics ToolbarButtonMetrics(int barHeight, int textHeight, int captionPadding);
// A separator is a thin gap: an eighth of the icon height, at least 4.
int ToolbarSeparatorWidth(int iconHeight);

// A sub-menu row: a square icon, then its caption with room around it.
int SubMenuRowRequiredWidth(int rowHeight, int textWidth);
inline int SubMenuCaptionLeft(int rowHeight) { return rowHeight + 4; }
inline int SubMenuCaptionWidth(int textWidth) { return textWidth + 8; }

}  // namespace p2
